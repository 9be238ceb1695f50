/*
 * Compares a document after a cut with the snapshot taken before it and words the outcome as one
 * line. SummarizeCut walks the objects by index, adds up what stands now and asks Changed about
 * objects the snapshot also holds; SummaryLine only formats the finished counts.
 */
#include "knife_session/cut_summary.h"

namespace {

// Faces cannot change their corners in place, so comparing the counts of every slot is enough.
bool Changed(const ObjectState& before, const standin::Object& after) {
  if (before.vertex_count != after.VertexCount() ||
      static_cast<int32_t>(before.point_counts.size()) != after.FaceCount()) {
    return true;
  }
  for (size_t f = 0; f < before.point_counts.size(); ++f) {
    // A slot whose corner count went from 4 to 0 shows up here even when the number of slots is
    // the same.
    if (before.point_counts[f] != after.faces[f].point_count) return true;
  }
  return false;
}

}  // namespace

CutSummary SummarizeCut(const MeshSnapshot& before, const standin::Document& after) {
  CutSummary summary;
  summary.object_count = after.ObjectCount();
  summary.vertices_before = before.VertexCount();
  summary.faces_before = before.FaceCount();
  for (int32_t i = 0; i < after.ObjectCount(); ++i) {
    const standin::Object* object = after.GetObject(i);
    if (object == nullptr) continue;
    summary.vertices_after += object->VertexCount();
    summary.faces_after += object->LiveFaceCount();
    // An object the snapshot does not reach has an old count of 0, so its vertices are all treated
    // as new. With 8 vertices before and 11 now, indices 8, 9 and 10 are checked for use.
    const int32_t old_count =
        static_cast<size_t>(i) < before.objects.size() ? before.objects[i].vertex_count : 0;
    for (int32_t v = old_count; v < object->VertexCount(); ++v) {
      summary.unused_new_vertices += object->VertexRefCount(v) == 0;
    }
    if (static_cast<size_t>(i) >= before.objects.size() || Changed(before.objects[i], *object)) {
      ++summary.objects_cut;
    }
  }
  return summary;
}

std::string SummaryLine(const CutSummary& summary) {
  // The plural follows the total, not the number cut: "cut 1 of 4 objects".
  return "cut " + std::to_string(summary.objects_cut) + " of " +
         std::to_string(summary.object_count) +
         (summary.object_count == 1 ? " object: " : " objects: ") +
         std::to_string(summary.vertices_before) + " -> " + std::to_string(summary.vertices_after) +
         " vertices" +
         (summary.unused_new_vertices > 0
              ? " (" + std::to_string(summary.unused_new_vertices) + " used by no face)"
              : std::string()) +
         ", " + std::to_string(summary.faces_before) + " -> " +
         std::to_string(summary.faces_after) + " faces";
}
