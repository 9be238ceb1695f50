// A face folded onto itself on screen: one of its corners lies on another of its edges, so a
// knife through that corner crosses that edge at the same point. The knife passes through the
// corner, and the edge stays whole, so no new vertex lands on the corner.
#include <gtest/gtest.h>
#include <stdint.h>

#include <algorithm>
#include <vector>

#include "cut/apply_cut.h"
#include "cut_fixture.h"
#include "cut_invariants.h"
#include "host/document.h"
#include "host/host_state.h"
#include "host/object.h"

namespace cut_test {
namespace {

using standin::Document;
using standin::Object;

//     6 (0,2)            quad 0-1-2-3 folded: corner 2 lies on edge 0-1 (its own edges 1-2 and
//     | \                2-3 run back along 0-1 and up); triangle 0-1-2 flat along 0-1
//     |   3 (1,1)
//     |  /|              knife from (1.75, -1.5) to (0.5, 1), through corner 2, crossing 3-0 at
//     | / |              (2/3, 2/3), ending inside triangle 0-3-6, and crossing edge 4-5 of
//     0---2---1  y = 0   quad 0-4-5-1 below
//     |       |
//     4-------5  y = -1
const Point3 kCorners[] = {{0, 0, 0},  {2, 0, 0},  {1, 0, 0}, {1, 1, 0},
                           {0, -1, 0}, {2, -1, 0}, {0, 2, 0}};

struct FoldCase {
  const char* name;
  std::vector<int32_t> folded;  // the folded face, turned and wound every way
  const char* order;            // the faces in order: f the fold, N quad 0-4-5-1, T triangle 0-3-6
  bool fold_visible;            // else hidden, so the search never reads it
  Point3 from, to;              // the knife, world x and y
  int32_t start_vertex;         // -1: the knife starts on no vertex
  int32_t vertices, faces;      // counts after the cut
};

const Point3 kBelow = {1.75f, -1.5f, 0};
const Point3 kAbove = {0.5f, 1, 0};
const FoldCase kCases[] = {
    // Split through corner 2 and the cut on 3-0.
    {"quad alone", {0, 1, 2, 3}, "f", true, kBelow, kAbove, -1, 8, 2},
    // Edge 0-1 stays whole for the neighbour too, whichever face the search meets first: left
    // with one cut edge (4-5, whose vertex is added all the same), it stays whole.
    {"quad, neighbour first", {0, 1, 2, 3}, "Nf", true, kBelow, kAbove, -1, 9, 3},
    {"quad, neighbour last", {0, 1, 2, 3}, "fN", true, kBelow, kAbove, -1, 9, 3},
    // Both edges at corner 0 recorded before the fold is met: that corner is projected again.
    {"quad, both neighbours first", {0, 1, 2, 3}, "NTf", true, kBelow, kAbove, -1, 9, 4},
    // Flat on screen: nothing to split, and nothing added.
    {"triangle flat along its edge", {0, 1, 2}, "f", true, kBelow, kAbove, -1, 7, 1},
    // The knife starts on corner 2 and runs down through the neighbour: edge 0-1, crossed on the
    // start vertex, stays whole though the fold is hidden, and both quads stay whole.
    {"hidden quad, knife from its folded corner",
     {0, 1, 2, 3},
     "Nf",
     false,
     {1, 0, 0},
     kBelow,
     2,
     8,
     2},
};

std::vector<int32_t> Turned(const std::vector<int32_t>& points, size_t turn, bool reversed) {
  std::vector<int32_t> turned;
  for (size_t k = 0; k < points.size(); ++k) turned.push_back(points[(k + turn) % points.size()]);
  if (reversed) std::reverse(turned.begin(), turned.end());
  return turned;
}

class FoldedFace : public CutTest {};

TEST_F(FoldedFace, KnifeThroughTheFoldedCornerAddsNoVertexOnIt) {
  for (const FoldCase& c : kCases) {
    for (size_t turn = 0; turn < c.folded.size(); ++turn) {
      for (const bool reversed : {false, true}) {
        SCOPED_TRACE(testing::Message()
                     << c.name << ", turned " << turn << (reversed ? ", reversed" : ""));
        Document document;
        standin::TheHost().event_document = &document;
        Object* object = document.AddObject("folded");
        for (const Point3& p : kCorners) object->AddVertex(p);
        int32_t fold = -1;
        for (const char* face = c.order; *face != 0; ++face) {
          if (*face == 'N') AddTaggedFace(object, {0, 4, 5, 1}, 1);
          if (*face == 'T') AddTaggedFace(object, {0, 3, 6}, 3);
          if (*face == 'f') fold = AddTaggedFace(object, Turned(c.folded, turn, reversed), 2);
        }
        scene.ClearOverrides();
        scene.OverrideVisible(object, fold, c.fold_visible ? 1 : 0);  // either way it is wound
        const Object before = *object;

        const VertexRef start = c.start_vertex >= 0 ? VertexRef{0, c.start_vertex} : kNoVertex;
        ApplyCut(document.handle(), document.handle(), scene.handle(), ScreenOf(c.from.x, c.from.y),
                 ScreenOf(c.to.x, c.to.y), start, kNoVertex, false);
        EXPECT_EQ(object->VertexCount(), c.vertices);
        EXPECT_EQ(object->LiveFaceCount(), c.faces);
        ExpectSoundCut(before, *object, false);
        standin::TheHost().event_document = nullptr;
      }
    }
  }
}

}  // namespace
}  // namespace cut_test
