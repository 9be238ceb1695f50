// ApplyCut over a document: which objects are cut, with which vertices, in what order of calls.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "cut_fixture.h"
#include "frame/host_api.h"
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

// Every object is the same vertical line, vertex 0 at (0, 0) and vertex 1 at (0, 1). The gesture
// runs along y = 0.5 across the line's middle, which cuts it unless one of its vertices is that
// object's start or end vertex.
class Objects : public CutTest {
 protected:
  // The base fixture goes first. The plugin's handle and the host's event document then both name
  // this fixture's document; a test that builds fresh documents has to repoint them.
  void SetUp() override {
    CutTest::SetUp();
    plugin.document = document.handle();
    TheHost().event_document = &document;
  }
  Object* AddLineObject() { return AddLineObject(&document); }
  // Takes the document so that tests can fill one other than the fixture's. The two-point face
  // gives the object a single edge to cross.
  static Object* AddLineObject(Document* to) {
    Object* object = to->AddObject("line");
    object->AddVertex(Point3{0.0f, 0.0f, 0.0f});
    object->AddVertex(Point3{0.0f, 1.0f, 0.0f});
    object->AddFace({0, 1});
    return object;
  }
  // The gesture spans x = -1 to 1 and meets every line object at (0, 0.5). A VertexRef is an
  // object index, then a vertex index, so {5, 0} names an object none of these documents has and
  // exempts nothing from the cut.
  bool Cut(VertexRef start, VertexRef end) {
    return plugin.CutAlongGesture(document.handle(), scene.handle(), ScreenOf(-1, 0.5f),
                                  ScreenOf(1, 0.5f), start, end);
  }
  // Holds only for objects from AddLineObject: they start with two vertices, and the one crossing
  // adds a third.
  static bool WasCut(const Object* object) { return object->VertexCount() == 3; }

  Document document;
  Kerfmark plugin;
};

TEST_F(Objects, EachVertexReachesOnlyItsOwnObject) {
  struct VertexCase {
    const char* name;
    VertexRef start, end;
    bool cut[3];
  };
  // The object index decides which line is spared. In the last case object 2 owns the start and
  // object 0 the end, so only object 1 is cut, although all three have vertices numbered 0 and 1.
  const VertexCase cases[] = {
      {"start in 0, end in 1", {0, 0}, {1, 0}, {false, false, true}},
      {"start in 1, no end", {1, 0}, {-1, -1}, {true, false, true}},
      {"start in 2, end on vertex 1 of 0", {2, 0}, {0, 1}, {false, true, false}},
  };
  for (const VertexCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new document for each case, because a line cut earlier would already have three vertices
    // and WasCut would report it again.
    Document fresh;
    plugin.document = fresh.handle();
    TheHost().event_document = &fresh;
    Object* objects[3] = {AddLineObject(&fresh), AddLineObject(&fresh), AddLineObject(&fresh)};
    EXPECT_TRUE(plugin.CutAlongGesture(fresh.handle(), scene.handle(), ScreenOf(-1, 0.5f),
                                       ScreenOf(1, 0.5f), c.start, c.end));
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(WasCut(objects[i]), c.cut[i]) << "object " << i;
  }
}

TEST_F(Objects, IneligibleObjectsAreSkipped) {
  Object* hidden = AddLineObject();
  hidden->visible = 0;
  Object* barred = AddLineObject();
  barred->barred = 1;
  // The empty slot takes index 2, between the barred object and the plain one at index 3, so the
  // walk has to get past a missing object to reach the last line.
  document.AddEmptySlot();
  Object* plain = AddLineObject();
  EXPECT_TRUE(Cut(VertexRef{5, 0}, kNoVertex));
  EXPECT_FALSE(WasCut(hidden));
  EXPECT_FALSE(WasCut(barred));
  EXPECT_TRUE(WasCut(plain));
}

TEST_F(Objects, CurrentObjectOnlyWhenTheOptionIsSet) {
  Object* objects[3] = {AddLineObject(), AddLineObject(), AddLineObject()};
  document.options.cur_obj_only = 1;
  document.current_object = 1;
  // Switched on just before the cut, so that the log can show which objects were examined as well
  // as which were changed.
  TheHost().log_calls = true;
  EXPECT_TRUE(Cut(VertexRef{5, 0}, kNoVertex));
  EXPECT_FALSE(WasCut(objects[0]));
  EXPECT_TRUE(WasCut(objects[1]));
  EXPECT_FALSE(WasCut(objects[2]));
  int32_t asked = 0;
  for (const standin::LoggedCall& call : TheHost().calls) {
    asked += call.call == HostCall::kGetCurrentObjectIndex ? 1 : 0;
    // Faces may be counted on the current object only: the others have to be passed over before
    // their geometry is looked at.
    if (call.call == HostCall::kGetFaceCount) {
      EXPECT_EQ(call.handle, objects[1]);
    }
  }
  EXPECT_EQ(asked, 3) << "asked afresh for every eligible object";
}

TEST_F(Objects, ResultTellsWhetherAnyEdgeWasCrossed) {
  Object* object = AddLineObject();
  // Passing beside the line: nothing.
  EXPECT_FALSE(plugin.CutAlongGesture(document.handle(), scene.handle(), ScreenOf(1, 0.5f),
                                      ScreenOf(2, 0.5f), VertexRef{5, 0}, kNoVertex));
  EXPECT_EQ(object->VertexCount(), 2);
  // A triangle whose one crossed edge gets a vertex but no face changes still counts as cut.
  Document other;
  Object* triangle = other.AddObject("triangle");
  triangle->AddVertex(Point3{0, 0, 0});
  triangle->AddVertex(Point3{1, 0, 0});
  triangle->AddVertex(Point3{0, 1, 0});
  triangle->AddFace({0, 1, 2});
  plugin.document = other.handle();
  // At y = 0.25 the triangle spans x = 0 to 0.75. The gesture enters through the left edge at (0,
  // 0.25) and stops inside at x = 0.25, so one edge gains a vertex and there is no second crossing
  // to split the face with.
  EXPECT_TRUE(plugin.CutAlongGesture(other.handle(), scene.handle(), ScreenOf(-1, 0.25f),
                                     ScreenOf(0.25f, 0.25f), VertexRef{5, 0}, kNoVertex));
  EXPECT_EQ(triangle->VertexCount(), 4);
  // The new vertex 3 is not threaded into the face, which keeps its three original points.
  EXPECT_EQ(triangle->FacePoints(0), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(triangle->LiveFaceCount(), 1);
}

// An object whose table cannot be allocated is left as it is and counts as not cut; the objects
// after it are cut as usual.
TEST_F(Objects, TableTooLargeLeavesTheObjectAlone) {
  Object* huge = AddLineObject();
  // Changes only the count reported to the plugin. The object still holds one real face, which
  // FaceCount() confirms below.
  huge->reported_face_count = 0x7FFFFFFF;
  EXPECT_FALSE(Cut(VertexRef{5, 0}, kNoVertex));
  EXPECT_EQ(huge->VertexCount(), 2);
  EXPECT_EQ(huge->FaceCount(), 1);
  Object* plain = AddLineObject();
  // The oversized object is still first in the document, so this also shows that its failure
  // neither ends the walk nor turns the result false.
  EXPECT_TRUE(Cut(VertexRef{5, 0}, kNoVertex));
  EXPECT_EQ(huge->VertexCount(), 2);
  EXPECT_TRUE(WasCut(plain));
}

// The whole road of one cut, call by call.
TEST_F(Objects, CallOrderOfACut) {
  AddLineObject();
  Object* skipped = AddLineObject();
  skipped->visible = 0;
  TheHost().log_calls = true;
  // The start vertex belongs to the hidden object at index 1, so it does not spare object 0, whose
  // edge is cut.
  EXPECT_TRUE(Cut(VertexRef{1, 1}, kNoVertex));
  // Each entry is the call, three numbers and the result. The crossing becomes vertex 2, faces 1
  // and 2 replace face 0 and take its material, and face 0 is deleted only once both exist. The
  // object count is asked again before each step of the walk, three times for two objects, and the
  // hidden object is asked for nothing beyond its visibility.
  const std::vector<std::string> expected = {
      "MQ_SendMessage 0 500 0 -> 0",          "MQDoc_GetObjectCount 0 0 0 -> 2",
      "MQDoc_GetObject 0 0 0 -> 1",           "MQObj_GetVisible 0 0 0 -> 1",
      "MQObj_GetIntValue 0 259 0 -> 0",       "MQObj_GetFaceCount 0 0 0 -> 1",
      "MQObj_GetVertexCount 0 0 0 -> 2",      "MQScene_GetVisibleFace 0 1 0 -> 0",
      "MQObj_GetFacePointCount 0 0 0 -> 2",   "MQObj_GetFacePointArray 0 0 0 -> 0",
      "MQObj_GetVertex 0 0 0 -> 0",           "MQObj_GetVertex 1 0 0 -> 0",
      "MQScene_FloatValue 0 768 0 -> 0",      "MQScene_FloatValue 0 768 0 -> 0",
      "MQObj_GetVertex 0 0 0 -> 0",           "MQObj_GetVertex 1 0 0 -> 0",
      "MQScene_FloatValue 0 768 0 -> 0",      "MQScene_FloatValue 0 768 0 -> 0",
      "MQScene_FloatValue 0 769 0 -> 0",      "MQObj_GetFaceCount 0 0 0 -> 1",
      "MQObj_AddVertex 0 0 0 -> 2",           "MQObj_GetFacePointCount 0 0 0 -> 2",
      "MQObj_GetFacePointArray 0 0 0 -> 0",   "MQObj_GetFaceCoordinateArray 0 0 0 -> 0",
      "MQObj_GetFaceVertexColor 0 0 0 -> -1", "MQObj_GetFaceVertexColor 0 1 0 -> -1",
      "MQObj_GetFaceMaterial 0 0 0 -> 0",     "MQObj_AddFace 0 2 0 -> 1",
      "MQObj_SetFaceMaterial 1 0 0 -> 0",     "MQObj_AddFace 0 2 0 -> 2",
      "MQObj_SetFaceMaterial 2 0 0 -> 0",     "MQObj_DeleteFace 0 1 0 -> 1",
      "MQDoc_GetObjectCount 0 0 0 -> 2",      "MQDoc_GetObject 1 0 0 -> 1",
      "MQObj_GetVisible 0 0 0 -> 0",          "MQDoc_GetObjectCount 0 0 0 -> 2",
  };
  // Compares the whole log, so an extra, missing or reordered host call fails even when the
  // resulting geometry is the same.
  EXPECT_EQ(DescribeLog(), expected);
}

}  // namespace
}  // namespace cut_test
