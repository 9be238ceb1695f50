// The host changes the document between press and release: the pressed object is deleted,
// hidden or barred, its vertices or faces go so that the gesture's start or end vertex names
// nothing. The release cuts only what is still there to cut, and the next gesture cuts again.
#include "fault_fixture.h"

namespace faults {
namespace {

enum class EndVertex { kNone, kOppositeCorner };  // a snap to A's vertex 5, across quad 0

struct EditCase {
  const char* name;
  EndVertex end;
  void (*edit)(standin::Document&);
  int32_t a_faces_after;  // -1: A is gone
  bool b_cut;
};
void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

void DeleteA(standin::Document& d) { d.ClearSlot(kObjectA); }
void HideA(standin::Document& d) { d.GetObject(kObjectA)->visible = 0; }
void BarA(standin::Document& d) { d.GetObject(kObjectA)->barred = 1; }
void DropAllOfAsVertices(standin::Document& d) { d.GetObject(kObjectA)->TruncateVertices(0); }
void DropAsVertex5(standin::Document& d) { d.GetObject(kObjectA)->TruncateVertices(5); }
void DeleteAsQuad0(standin::Document& d) { d.GetObject(kObjectA)->DeleteFace(0); }
void DeleteAsQuads(standin::Document& d) {
  for (int32_t f = 0; f < kStripCells; ++f) d.GetObject(kObjectA)->DeleteFace(f);
}

// With the end on A's vertex 5 the gesture runs along quad 0's diagonal: that quad alone decides,
// and when it cannot be split nothing is cut, B included.
const EditCase kEditCases[] = {
    {"Deleted", EndVertex::kNone, DeleteA, -1, true},
    {"Hidden", EndVertex::kNone, HideA, 3, true},
    {"Barred", EndVertex::kNone, BarA, 3, true},
    {"HiddenWithTheDiagonal", EndVertex::kOppositeCorner, HideA, 3, false},
    {"BarredWithTheDiagonal", EndVertex::kOppositeCorner, BarA, 3, false},
    {"DeletedWithTheDiagonal", EndVertex::kOppositeCorner, DeleteA, -1, true},
    {"StartVertexGone", EndVertex::kNone, DropAllOfAsVertices, 3, true},
    {"EndVertexGone", EndVertex::kOppositeCorner, DropAsVertex5, 3, false},
    {"DiagonalQuadGone", EndVertex::kOppositeCorner, DeleteAsQuad0, 2, true},
    {"EveryFaceGone", EndVertex::kNone, DeleteAsQuads, 0, true},
};

class MidGestureEdits : public FaultTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(MidGestureEdits, ReleaseCutsOnlyWhatIsThereAndTheNextGestureCuts) {
  const EditCase& c = GetParam();
  Press(StripX(0), StripY(0));
  if (c.end == EndVertex::kOppositeCorner) {
    Drag(StripX(5), StripY(5), standin::kLeftButton | standin::kRightButton);
  } else {
    Drag(kCutEndX, kCutEndY);
  }
  Draw();
  c.edit(document);
  Draw();
  Release();

  EXPECT_EQ(FacesOf(kObjectA), c.a_faces_after);
  EXPECT_EQ(FacesOf(kObjectB) > kStripCells, c.b_cut);

  // A fresh strip C, made current so that it wins the press where the strips coincide.
  AddStrip(document, 5.0f);
  document.current_object = 2;
  CutAcross();
  EXPECT_GT(FacesOf(2), kStripCells);
}

INSTANTIATE_TEST_SUITE_P(Faults, MidGestureEdits, ::testing::ValuesIn(kEditCases),
                         [](const ::testing::TestParamInfo<EditCase>& test_info) {
                           return std::string(test_info.param.name);
                         });

// The vertex under the pointer goes before the next redraw: the point guide is drawn from what
// the host reports for a vertex it no longer has, and nothing of the document changes.
TEST_F(FaultTest, HoverVertexGoneBeforeTheRedraw) {
  Move(StripX(7), StripY(7));
  a()->TruncateVertices(4);
  b()->TruncateVertices(4);
  Draw();
  Move(StripX(0), StripY(0));
  Draw();
  EXPECT_EQ(host().guides.size(), 1u);
}

}  // namespace
}  // namespace faults
