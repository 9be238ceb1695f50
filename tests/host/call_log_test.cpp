// The call log: nothing when off; when on, every host call in order with its key arguments.
#include <iterator>
#include <string>
#include <vector>

#include "host/document.h"
#include "host/host_functions.h"
#include "host/scene.h"
#include "host_test.h"

namespace {

using standin::HostCallName;
using standin::LoggedCall;

using CallLog = HostTest;

// Checks the host's log of calls, which stays off until log_calls is set. One test makes host
// calls with the flag untouched and expects an empty log; the other sets it around nine calls and
// compares the entries with a table, position by position. Both rely on the fixture's reset, so
// the log starts empty.
TEST_F(CallLog, OffByDefault) {
  standin::Object mesh;
  const Point3 origin = {0, 0, 0};
  MQObj_AddVertex(mesh.handle(), &origin);
  MQObj_GetVertexCount(mesh.handle());
  KeyValue empty[] = {{nullptr, nullptr}};
  RequestBlock block = {1, 2, 0, empty};
  MQ_SendMessage(kRequestFullRepaint, &block);
  EXPECT_TRUE(host().calls.empty());
}

TEST_F(CallLog, RecordsCallsInOrderWithTheirArguments) {
  standin::Document document;
  standin::Object* mesh = document.AddObject("mesh");
  standin::Scene scene =
      standin::Scene::Orthographic(standin::ViewDirection::kFront, {0, 0, 0}, 1, 10, 10);
  const Point3 origin = {0, 0, 0};
  const int32_t point[] = {0};
  int32_t flags[1];
  float values[6] = {};
  KeyValue empty[] = {{nullptr, nullptr}};
  RequestBlock block = {1, 2, 0, empty};

  // Set only once the mesh and scene exist, and cleared before the last call, so the log must hold
  // just the nine calls between.
  host().log_calls = true;
  MQDoc_GetObject(document.handle(), 0);
  MQObj_AddVertex(mesh->handle(), &origin);
  MQObj_AddFace(mesh->handle(), 1, point);
  MQObj_SetFaceVertexColor(mesh->handle(), 0, 0, 0x01020304u);
  MQObj_GetFaceVertexColor(mesh->handle(), 0, 0);
  MQObj_DeleteFace(mesh->handle(), 0, 1);
  MQScene_FloatValue(scene.handle(), kSceneProject, values);
  MQScene_GetVisibleFace(scene.handle(), mesh->handle(), flags);
  MQ_SendMessage(kRequestFullRepaint, &block);
  host().log_calls = false;
  MQObj_GetFaceCount(mesh->handle());

  struct Expected {
    const char* name;
    // Not simply the first argument: MQScene_GetVisibleFace is logged under the mesh, and
    // MQ_SendMessage under the address of its block.
    const void* handle;
    // The meaning of a, b and c depends on the call. Setting the colour logs face 0, corner 0 and
    // 0x01020304; reading it back logs that colour as the result.
    int32_t a, b, c, result;
  };
  const Expected expected[] = {
      {"MQDoc_GetObject", document.handle(), 0, 0, 0, 1},
      {"MQObj_AddVertex", mesh->handle(), 0, 0, 0, 0},
      {"MQObj_AddFace", mesh->handle(), 0, 1, 0, 0},
      {"MQObj_SetFaceVertexColor", mesh->handle(), 0, 0, 0x01020304, 0},
      {"MQObj_GetFaceVertexColor", mesh->handle(), 0, 0, 0, 0x01020304},
      {"MQObj_DeleteFace", mesh->handle(), 0, 1, 0, 1},
      {"MQScene_FloatValue", scene.handle(), 0, kSceneProject, 0, 0},
      {"MQScene_GetVisibleFace", mesh->handle(), 0, 1, 0, 0},
      {"MQ_SendMessage", &block, 0, kRequestFullRepaint, 0, 0},
  };
  // A wrong count must end the test here, because the loop indexes the log by the table's size.
  ASSERT_EQ(host().calls.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].name);
    const LoggedCall& call = host().calls[i];
    EXPECT_EQ(std::string(HostCallName(call.call)), expected[i].name);
    EXPECT_EQ(call.handle, expected[i].handle);
    EXPECT_EQ(call.a, expected[i].a);
    EXPECT_EQ(call.b, expected[i].b);
    EXPECT_EQ(call.c, expected[i].c);
    EXPECT_EQ(call.result, expected[i].result);
  }
}

}  // namespace
