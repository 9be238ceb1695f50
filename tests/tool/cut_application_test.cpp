// A released gesture applied to the document: the diagonal split of a shared quad, and the cut
// across every eligible object.
#include "tool_fixture.h"

namespace tooltest {
namespace {

constexpr int32_t kSnap = standin::kLeftButton | standin::kRightButton;

class CutApplication : public ToolTest {
 protected:
  // Press on the vertex at `from`, snap to the vertex at `to`, release.
  void SnapGesture(std::pair<int, int> from, std::pair<int, int> to) {
    session().Press(document, scene, from.first, from.second);
    session().Drag(document, scene, to.first, to.second, kSnap);
    session().Release(document, scene, to.first, to.second);
  }
  // An upright quad strip lying across the segment from (20, 120) to (60, 120), to show that
  // the per-object cut did not run.
  standin::Object* AddWitness() {
    standin::Object* witness = document.AddObject("witness");
    for (Point3 p : {Point3{30, 70, 0}, Point3{50, 70, 0}, Point3{50, 90, 0}, Point3{30, 90, 0}}) {
      witness->AddVertex(p);
    }
    witness->AddFace({0, 1, 2, 3});
    return witness;
  }
};

//   P3 = v2 (20, 80) --- P2 = v3 (60, 80)        screen
//      |                    |
//   P0 = v0 (20, 120) -- P1 = v1 (60, 120)
TEST_F(CutApplication, QuadSplitsAlongTheDiagonalKeepingCornerAttributes) {
  standin::Object* quad = AddStrip(document, "quad", 1);
  const Coord2 uvs[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
  quad->SetFaceCoordinates(0, uvs);
  const uint32_t colors[4] = {0x11223344u, 0x55667788u, 0x99AABBCCu, 0xDDEEFF00u};
  for (int k = 0; k < 4; ++k) quad->SetFaceColor(0, k, colors[k]);
  quad->SetFaceMaterial(0, 7);

  host().log_calls = true;
  SnapGesture({60, 80}, {20, 120});  // start P2, end P0
  host().log_calls = false;

  ASSERT_EQ(quad->FaceCount(), 3);
  EXPECT_EQ(quad->FacePointCount(0), 0) << "the quad is gone";
  const struct {
    int32_t face;
    std::vector<int32_t> points;
    int corners[3];
  } expected[] = {{1, {3, 2, 0}, {2, 3, 0}}, {2, {0, 1, 3}, {0, 1, 2}}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.face);
    EXPECT_EQ(quad->FacePoints(e.face), e.points);
    EXPECT_EQ(quad->FaceMaterial(e.face), 7);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(quad->FaceColor(e.face, k), colors[e.corners[k]]);
      EXPECT_EQ(quad->FaceCoordinate(e.face, k).u, uvs[e.corners[k]].u);
      EXPECT_EQ(quad->FaceCoordinate(e.face, k).v, uvs[e.corners[k]].v);
    }
  }
  EXPECT_EQ(quad->VertexCount(), 4) << "no vertex is added";
  // Both triangles exist before the quad goes.
  int adds = 0;
  for (const auto& call : host().calls) {
    if (call.call == standin::HostCall::kAddFace) ++adds;
    if (call.call == standin::HostCall::kDeleteFace) {
      EXPECT_EQ(adds, 2);
    }
  }
  EXPECT_EQ(host().full_repaint_count, 1);
  EXPECT_EQ(host().edit_done_count, 1);
}

TEST_F(CutApplication, SharedFacesThatAreNotSplitChangeNothing) {
  const struct {
    const char* name;
    std::vector<std::vector<int32_t>> faces;  // over vertices 0..4 of the square below
    std::pair<int, int> from, to;
  } cases[] = {
      // 0 (20,120)  1 (60,120)  2 (60,80)  3 (20,80)  4 (40,60)
      {"neighbouring corners", {{0, 1, 2, 3}}, {20, 120}, {60, 120}},
      {"a triangle", {{0, 1, 2}}, {20, 120}, {60, 80}},
      {"a pentagon", {{0, 1, 2, 4, 3}}, {20, 120}, {60, 80}},
      {"the triangle has the higher index", {{0, 1, 2, 3}, {0, 2, 4}}, {20, 120}, {60, 80}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    standin::Document local;
    standin::Object* mesh = local.AddObject("mesh");
    for (Point3 p : {Point3{20, 80, 0}, Point3{60, 80, 0}, Point3{60, 120, 0}, Point3{20, 120, 0},
                     Point3{40, 140, 0}}) {
      mesh->AddVertex(p);
    }
    for (const auto& f : c.faces) mesh->AddFace(static_cast<int32_t>(f.size()), f.data());
    session().OpenDocument(local);
    host().Reset();
    session().Press(local, scene, c.from.first, c.from.second);
    session().Drag(local, scene, c.to.first, c.to.second, kSnap);
    session().Release(local, scene, c.to.first, c.to.second);
    EXPECT_EQ(mesh->FaceCount(), static_cast<int32_t>(c.faces.size()));
    EXPECT_EQ(mesh->VertexCount(), 5);
    EXPECT_EQ(host().full_repaint_count, 0);
    EXPECT_EQ(host().edit_done_count, 0);
    session().Exit();
  }
}

TEST_F(CutApplication, TheQuadWinsWhenItHasTheHigherIndex) {
  standin::Object* mesh = document.AddObject("mesh");
  for (Point3 p : {Point3{20, 80, 0}, Point3{60, 80, 0}, Point3{60, 120, 0}, Point3{20, 120, 0},
                   Point3{40, 140, 0}}) {
    mesh->AddVertex(p);
  }
  mesh->AddFace({0, 2, 4});
  mesh->AddFace({0, 1, 2, 3});
  SnapGesture({20, 120}, {60, 80});
  EXPECT_EQ(mesh->LiveFaceCount(), 3);
  EXPECT_EQ(mesh->FacePointCount(1), 0);
}

TEST_F(CutApplication, SharedQuadOfAnObjectThatLeftTheGameChangesNothing) {
  const struct {
    const char* name;
    void (*change)(standin::Document&, standin::Object*);
  } cases[] = {
      {"hidden", [](standin::Document&, standin::Object* o) { o->visible = 0; }},
      {"barred", [](standin::Document&, standin::Object* o) { o->barred = 1; }},
      {"not current",
       [](standin::Document& d, standin::Object*) {
         d.options.cur_obj_only = 1;
         d.current_object = 1;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    standin::Document local;
    standin::Object* quad = AddStrip(local, "quad", 1);
    session().OpenDocument(local);
    host().Reset();
    session().Press(local, scene, 60, 80);
    session().Drag(local, scene, 20, 120, kSnap);
    c.change(local, quad);
    session().Release(local, scene, 20, 120);
    EXPECT_EQ(quad->FaceCount(), 1);
    EXPECT_EQ(host().full_repaint_count, 0);
    session().Exit();
  }
}

TEST_F(CutApplication, AFailedSharedSplitDoesNotFallBackToTheCut) {
  standin::Object* quad = AddStrip(document, "quad", 1);
  standin::Object* witness = AddWitness();
  SnapGesture({20, 120}, {60, 120});  // neighbouring corners of the quad
  EXPECT_EQ(quad->FaceCount(), 1);
  EXPECT_EQ(witness->VertexCount(), 4) << "the segment crosses it, but no cut ran";
}

// Two coincident strips A (current) and B: the gesture starts on A's vertex 0 and snaps to A's
// vertex 7 (the current object wins ties). A is cut with both excluded; B with neither, so its
// edges through vertex 0 are cut there too. Hidden and barred copies stay untouched.
TEST_F(CutApplication, EachObjectGetsOnlyItsOwnStartAndEndVertices) {
  standin::Object* a = AddStrip(document, "a", 3);
  standin::Object* b = AddStrip(document, "b", 3);
  standin::Object* hidden = AddStrip(document, "hidden", 3);
  standin::Object* barred = AddStrip(document, "barred", 3);
  hidden->visible = 0;
  barred->barred = 1;
  document.AddEmptySlot();
  SnapGesture({20, 120}, {140, 80});
  // b's own corner under the start point lies on the knife too: it is passed through, so both
  // strips get the same two cuts, across their inner edges.
  EXPECT_EQ(a->VertexCount(), 8 + 2);
  EXPECT_EQ(b->VertexCount(), 8 + 2);
  EXPECT_EQ(hidden->VertexCount(), 8);
  EXPECT_EQ(barred->VertexCount(), 8);
  EXPECT_EQ(hidden->LiveFaceCount(), 3);
  EXPECT_EQ(barred->LiveFaceCount(), 3);
}

TEST_F(CutApplication, CurrentObjectOnlyCutsJustTheCurrentObject) {
  standin::Object* a = AddStrip(document, "a", 3);
  standin::Object* b = AddStrip(document, "b", 3);
  document.current_object = 1;
  document.options.cur_obj_only = 1;
  session().Press(document, scene, 20, 120);
  session().Drag(document, scene, 150, 100);
  session().Release(document, scene, 150, 100);
  EXPECT_EQ(a->VertexCount(), 8);
  EXPECT_EQ(b->VertexCount(), 11);
}

// A gesture that ends inside a quad cuts one of its edges: the vertex is added, no face changes,
// and that still counts as a cut.
TEST_F(CutApplication, NewVerticesWithoutChangedFacesStillCount) {
  standin::Object* pin = document.AddObject("pin");
  pin->AddVertex({20, 100, 0});
  pin->AddFace({0});
  standin::Object* quad = AddStrip(document, "quad", 1, 60.0f);
  session().Press(document, scene, 20, 100);
  session().Drag(document, scene, 80, 100);
  session().Release(document, scene, 80, 100);
  EXPECT_EQ(quad->VertexCount(), 5);
  EXPECT_EQ(quad->LiveFaceCount(), 1);
  EXPECT_EQ(quad->FaceCount(), 1);
  EXPECT_EQ(host().full_repaint_count, 1);
  EXPECT_EQ(host().edit_done_count, 1);
}

}  // namespace
}  // namespace tooltest
