/*
 * Compares two mesh snapshots, one from each side of a cut, and words the result as one line of
 * text. SummarizeCut takes the totals from the snapshots and pairs objects by index, counting
 * those whose faces differ; SummaryLine only formats what it is handed.
 */
#include "cli/cut_summary.h"

namespace {

// Position values are not compared, so an object whose vertices only moved still counts as the
// same.
bool SameFaces(const ObjectCopy& a, const ObjectCopy& b) {
  if (a.positions.size() != b.positions.size() || a.faces.size() != b.faces.size()) return false;
  for (size_t f = 0; f < a.faces.size(); ++f) {
    if (a.faces[f].points != b.faces[f].points) return false;
  }
  return true;
}

}  // namespace

CutSummary SummarizeCut(const MeshSnapshot& before, const MeshSnapshot& after) {
  CutSummary summary;
  summary.object_count = static_cast<int32_t>(after.objects.size());
  summary.vertices_before = before.VertexCount();
  summary.vertices_after = after.VertexCount();
  summary.faces_before = before.FaceCount();
  summary.faces_after = after.FaceCount();
  for (size_t i = 0; i < after.objects.size(); ++i) {
    // An object past the end of before counts as cut; the bound must be tested before indexing.
    if (i >= before.objects.size() || !SameFaces(before.objects[i], after.objects[i])) {
      ++summary.objects_cut;
    }
  }
  return summary;
}

std::string SummaryLine(const CutSummary& summary) {
  return "cut " + std::to_string(summary.objects_cut) + " of " +
         std::to_string(summary.object_count) +
         (summary.object_count == 1 ? " object: " : " objects: ") +
         std::to_string(summary.vertices_before) + " -> " +
         std::to_string(summary.vertices_after) + " vertices, " +
         std::to_string(summary.faces_before) + " -> " + std::to_string(summary.faces_after) +
         " faces";
}
