// What the tool shows between events: its guides drawn again, the note on the vertex a press
// would pick, the tool reset, and the cut's summary and report.
#include "knife_session/press_note.h"
#include "view/view_session.h"

void ViewSession::ShowTelling(const CutTelling& told) {
  summary_ = SummaryLine(told.summary);
  report_ = told.text;
}

void ViewSession::Redraw(TabView& tab) {
  knife_.Draw(tab.scene);
  NoteHover(tab);
}

void ViewSession::NoteHover(const TabView& tab) {
  // What `kerfmark cut` says after such a press, said before it.
  hover_note_ = PressNote(document_, tab.scene, tab.far_has_larger_depth, knife_.hover(), kNoVertex,
                          "a press here picks");
}

void ViewSession::ResetTool(TabView& tab) {
  knife_.ResetTool(tab.scene);
  gesture_owner_.clear();
  NoteHover(tab);
}
