// A gesture between two vertices of one face: the face alone decides, through FindSharedFace and
// SplitSharedQuad, reached by ApplyCut as the release calls it.
#include "cut/shared_quad.h"

#include <gtest/gtest.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "cut_fixture.h"
#include "host/document.h"
#include "host/host_state.h"
#include "host/object.h"
#include "tool/kerfmark.h"

namespace cut_test {
namespace {

using standin::Document;
using standin::HostCall;
using standin::Object;
using standin::TheHost;

//   p3 (3) ---- p2 (2)       the quad under test is face 0 = (0, 1, 2, 3), or a rotation;
//    |            |          vertex 4 lies off to the right for the neighbouring faces
//   p0 (0) ---- p1 (1)   4
class SharedFace : public CutTest {
 protected:
  void SetUp() override {
    CutTest::SetUp();
    object = document.AddObject("mesh");
    const Point3 positions[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0.5f, 0}};
    for (const Point3& p : positions) object->AddVertex(p);
    plugin.document = document.handle();
    TheHost().event_document = &document;
  }
  bool Cut(int32_t start_vertex, int32_t end_vertex) {
    const Point3 from = object->Vertex(start_vertex);
    const Point3 to = object->Vertex(end_vertex);
    return plugin.CutAlongGesture(document.handle(), scene.handle(), ScreenOf(from.x, from.y),
                                  ScreenOf(to.x, to.y), VertexRef{0, start_vertex},
                                  VertexRef{0, end_vertex});
  }
  Document document;
  Object* object = nullptr;
  Kerfmark plugin;
};

// Start p2, end p0: (p2, p3, p0) then (p0, p1, p2), each corner with its own attributes, then
// the quad goes. Every rotation of the quad gives the same two triangles.
TEST_F(SharedFace, OppositeCornersSplitAlongTheDiagonal) {
  const std::vector<int32_t> quad = {0, 1, 2, 3};
  for (int32_t rotation = 0; rotation < 4; ++rotation) {
    SCOPED_TRACE(rotation);
    object->faces.clear();
    object->corner_vertices.clear();
    object->corner_uvs.clear();
    object->corner_colors.clear();
    std::vector<int32_t> points;
    for (int32_t k = 0; k < 4; ++k) points.push_back(quad[(k + rotation) % 4]);
    AddTaggedFace(object, points, 6);
    const FaceData source = ReadFace(*object, 0);
    const auto corner_of = [&](int32_t vertex) {
      for (int32_t k = 0; k < 4; ++k) {
        if (source.points[k] == vertex) return k;
      }
      return -1;
    };
    const auto triangle = [&](std::vector<int32_t> vertices) {
      FaceData face;
      for (const int32_t v : vertices) {
        face.points.push_back(v);
        face.uvs.push_back(source.uvs[corner_of(v)]);
        face.colors.push_back(source.colors[corner_of(v)]);
      }
      face.material = 6;
      return face;
    };
    TheHost().calls.clear();
    TheHost().log_calls = true;
    EXPECT_TRUE(Cut(2, 0));
    TheHost().log_calls = false;
    ASSERT_EQ(object->FaceCount(), 3);
    EXPECT_EQ(object->FacePointCount(0), 0);
    EXPECT_EQ(ReadFace(*object, 1), triangle({2, 3, 0}));
    EXPECT_EQ(ReadFace(*object, 2), triangle({0, 1, 2}));
    const std::vector<std::string> expected = {
        "MQ_SendMessage",           "MQDoc_GetObject",
        "MQObj_GetFaceCount",  // FindSharedFace
        "MQObj_GetFacePointCount",  "MQObj_GetFacePointArray",
        "MQObj_GetFaceCount",       "MQDoc_GetObject",
        "MQObj_GetVisible",         "MQObj_GetIntValue",  // SplitSharedQuad
        "MQObj_GetFacePointCount",  "MQObj_GetFacePointArray",
        "MQObj_GetVertexCount",     "MQObj_GetFaceCoordinateArray",
        "MQObj_GetFaceVertexColor", "MQObj_GetFaceVertexColor",
        "MQObj_GetFaceVertexColor", "MQObj_GetFaceVertexColor",
        "MQObj_GetFaceMaterial",    "MQObj_AddFace",
        "MQObj_SetFaceMaterial",    "MQObj_SetFaceCoordinateArray",
        "MQObj_SetFaceVertexColor", "MQObj_SetFaceVertexColor",
        "MQObj_SetFaceVertexColor", "MQObj_AddFace",
        "MQObj_SetFaceMaterial",    "MQObj_SetFaceCoordinateArray",
        "MQObj_SetFaceVertexColor", "MQObj_SetFaceVertexColor",
        "MQObj_SetFaceVertexColor", "MQObj_DeleteFace"};
    EXPECT_EQ(LoggedNames(), expected);
  }
}

// Whatever face holds both vertices decides, even when it answers false: the per-object cut
// (which would find edges to cut between the two) never runs, and nothing changes.
TEST_F(SharedFace, OtherSharedFacesChangeNothing) {
  struct NoSplitCase {
    const char* name;
    std::vector<std::vector<int32_t>> faces;
    int32_t start_vertex, end_vertex;
    int32_t hidden, barred, not_current;  // the object's state at the release
  };
  const NoSplitCase cases[] = {
      {"neighbouring corners", {{0, 1, 2, 3}}, 1, 2, 0, 0, 0},
      {"edge of a quad and a later triangle", {{0, 1, 2, 3}, {1, 4, 2}}, 2, 1, 0, 0, 0},
      {"opposite in a quad, but a later triangle holds both",
       {{0, 1, 2, 3}, {0, 2, 4}},
       0,
       2,
       0,
       0,
       0},
      {"a pentagon", {{0, 1, 4, 2, 3}}, 0, 2, 0, 0, 0},
      {"a triangle", {{0, 1, 2}}, 0, 2, 0, 0, 0},
      {"hidden object", {{0, 1, 2, 3}}, 0, 2, 1, 0, 0},
      {"barred object", {{0, 1, 2, 3}}, 0, 2, 0, 1, 0},
      {"not the current object", {{0, 1, 2, 3}}, 0, 2, 0, 0, 1},
  };
  for (const NoSplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    object->faces.clear();
    object->corner_vertices.clear();
    object->corner_uvs.clear();
    object->corner_colors.clear();
    for (const std::vector<int32_t>& face : c.faces) AddTaggedFace(object, face, 2);
    object->visible = c.hidden ? 0 : 1;
    object->barred = c.barred;
    document.options.cur_obj_only = c.not_current;
    document.current_object = c.not_current ? 5 : 0;
    const std::vector<FaceData> before = ReadFaces(*object);
    const int32_t vertex_count = object->VertexCount();
    TheHost().calls.clear();
    TheHost().log_calls = true;
    EXPECT_FALSE(Cut(c.start_vertex, c.end_vertex));
    TheHost().log_calls = false;
    EXPECT_EQ(ReadFaces(*object), before);
    EXPECT_EQ(object->VertexCount(), vertex_count);
    for (const standin::LoggedCall& call : TheHost().calls) {
      EXPECT_NE(call.call, HostCall::kGetVisibleFace) << "the per-object cut ran";
    }
  }
}

// Of two quads holding both vertices, the later one is split.
TEST_F(SharedFace, HighestFaceIndexWins) {
  AddTaggedFace(object, {0, 1, 2, 3}, 1);
  AddTaggedFace(object, {3, 0, 1, 2}, 2);
  EXPECT_TRUE(Cut(0, 2));
  EXPECT_EQ(object->FacePointCount(0), 4);
  EXPECT_EQ(object->FacePointCount(1), 0);
  EXPECT_EQ(object->FacePoints(2), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(object->FacePoints(3), (std::vector<int32_t>{2, 3, 0}));
}

// Without a kept document there is no shared face to find, and no null document for the host.
TEST_F(SharedFace, NoKeptDocumentFindsNothing) {
  AddTaggedFace(object, {0, 1, 2, 3}, 1);
  plugin.document = nullptr;
  TheHost().log_calls = true;
  const FaceRef shared = FindSharedFace(plugin.document, VertexRef{0, 0}, VertexRef{0, 2});
  EXPECT_EQ(shared.object, -1);
  EXPECT_EQ(shared.face, -1);
  EXPECT_TRUE(TheHost().calls.empty());
  plugin.document = document.handle();
  const FaceRef found = FindSharedFace(plugin.document, VertexRef{0, 0}, VertexRef{0, 2});
  EXPECT_EQ(found.object, 0);
  EXPECT_EQ(found.face, 0);
  const FaceRef apart = FindSharedFace(plugin.document, VertexRef{0, 0}, VertexRef{1, 2});
  EXPECT_EQ(apart.object, -1);
}

// A face of any length is read whole when searching for the shared face.
TEST_F(SharedFace, LongFacesAreSearchedWhole) {
  std::vector<int32_t> ring;
  for (int32_t i = 0; i < 200; ++i) ring.push_back(object->AddVertex(Point3{0, 0, 0}));
  ring.push_back(2);
  object->AddFace(static_cast<int32_t>(ring.size()), ring.data());
  const FaceRef found = FindSharedFace(plugin.document, VertexRef{0, 5}, VertexRef{0, 2});
  EXPECT_EQ(found.object, 0);
  EXPECT_EQ(found.face, 0);
  EXPECT_FALSE(Cut(5, 2)) << "a shared face of more than four points changes nothing";
}

}  // namespace
}  // namespace cut_test
