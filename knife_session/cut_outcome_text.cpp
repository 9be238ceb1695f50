/*
 * Builds the gesture's outcome text from the report's counts, followed by either a note on why
 * nothing was cut or a count of objects the weld put back.
 */
#include "knife_session/cut_outcome_text.h"

#include "knife_session/nothing_cut_note.h"

std::string CutOutcomeText(const CutSummary& summary, const CutReport& report, bool welded,
                           const standin::Document& document, const standin::Scene& scene,
                           const GestureFacts& gesture) {
  std::string text;
  // A gesture that changed nothing left nothing to count but what the weld undid.
  if (summary.objects_cut > 0 || welded) text += CutReportText(report, welded);
  // The branches exclude each other, so restored objects are told once: by this note when a picked
  // press cut nothing, else by their count.
  if (summary.objects_cut == 0 && gesture.press_picked_vertex) {
    text +=
        report.restored_objects > 0
            ? std::string("kerfmark: note: nothing was cut: the weld left the mesh as it was\n")
            : NothingCutNote(document, scene, gesture.knife, gesture.press_vertex, gesture.snapped);
  } else if (report.restored_objects > 0) {
    text += "kerfmark: weld: " + std::to_string(report.restored_objects) +
            (report.restored_objects == 1 ? " object is" : " objects are") +
            " left as they were before the cut\n";
  }
  // Empty when nothing was cut, welded or restored and the press picked no vertex.
  return text;
}
