// Activation, deactivation and the request blocks the tool sends.
#include <string.h>

#include "tool_fixture.h"

namespace tooltest {
namespace {

using standin::HostState;

// Nothing checks this type against the export once the looked-up address is copied into it, so its
// parameters and calling convention must match MQGetPlugInID exactly.
typedef void(MQ_CALL* GetPlugInIDFn)(uint32_t*, uint32_t*);

// Each test starts deactivated, with the document open and an emptied request log, so fixed
// indexes such as requests[0] count from the test's own first call.
class Lifecycle : public ToolTest {};

TEST_F(Lifecycle, ActivationSetsTheToolCursor) {
  EXPECT_EQ(session().Activate(document, kActivated), 1);
  // Order matters: 502 asks for a cursor by index and 603 hands one over. The cursor applied is
  // the host's own for index 3, so the first answer has to reach the second request.
  ASSERT_EQ(RequestCodes(), (std::vector<int32_t>{502, 603}));
  EXPECT_EQ(host().requests[0].keys, (std::vector<std::string>{"index", "result"}));
  EXPECT_EQ(host().requests[0].ints[0], 3);
  EXPECT_EQ(host().requests[1].keys, std::vector<std::string>{"cursor"});
  ASSERT_EQ(host().applied_cursors.size(), 1u);
  EXPECT_EQ(host().applied_cursors[0], HostState::CursorFor(3));
  EXPECT_EQ(host().full_repaint_count, 0);
}

// The same pair of requests runs with index 0 instead of 3, and 401 follows only here.
TEST_F(Lifecycle, DeactivationRestoresTheCursorAndRepaintsAll) {
  EXPECT_EQ(session().Activate(document, kDeactivated), 0);
  EXPECT_EQ(RequestCodes(), (std::vector<int32_t>{502, 603, 401}));
  EXPECT_EQ(host().requests[0].ints[0], 0);
  EXPECT_EQ(host().applied_cursors, std::vector<void*>{HostState::CursorFor(0)});
}

TEST_F(Lifecycle, OtherStatesActivateTheCursorButNotTheGuides) {
  AddStrip(document, "strip", 1);
  // Puts the hover on vertex 0 first. Without it Draw would have no guide to show in any state,
  // and the check for no 200 would prove nothing.
  session().Move(document, scene, 20, 120);
  host().Reset();
  EXPECT_EQ(session().Activate(document, 2), 2);
  EXPECT_EQ(RequestCodes(), (std::vector<int32_t>{502, 603}));
  EXPECT_EQ(host().requests[0].ints[0], 3);
  session().Draw(document, scene);
  EXPECT_EQ(host().CountRequests(200), 0) << "state 2 is not active";
}

TEST_F(Lifecycle, DeactivationAbandonsTheGesture) {
  standin::Object* strip = AddStrip(document, "strip", 3);
  session().Press(document, scene, 20, 120);
  // Three cells span x 20 to 140, so this drag crosses the edges at x 60, 100 and 140. A release
  // that still cut would add to the 4 + 4 vertices.
  session().Drag(document, scene, 150, 100);
  session().Activate(document, kDeactivated);
  // Drops the three requests of the deactivation itself, so the empty log below speaks for the
  // release alone.
  host().Reset();
  session().Release(document, scene, 150, 100);
  EXPECT_EQ(strip->LiveFaceCount(), 3);
  EXPECT_EQ(strip->VertexCount(), 8);
  EXPECT_TRUE(host().requests.empty());
}

TEST_F(Lifecycle, StateTwoKeepsTheGestureGoing) {
  standin::Object* strip = AddStrip(document, "strip", 3);
  session().Press(document, scene, 20, 120);
  session().Drag(document, scene, 150, 100);
  session().Activate(document, 2);
  session().Release(document, scene, 150, 100);
  EXPECT_GT(strip->VertexCount(), 8);
}

// The tool is still deactivated from SetUp, yet the last gesture cuts: cutting needs an open
// document, not activation.
TEST_F(Lifecycle, WithoutADocumentNothingIsPickedOrCut) {
  standin::Object* strip = AddStrip(document, "strip", 3);
  session().Exit();
  host().Reset();
  session().Move(document, scene, 20, 120);
  Gesture(20, 120, {{150, 100}});
  EXPECT_EQ(strip->VertexCount(), 8);
  EXPECT_EQ(host().scene_repaint_count, 0) << "nothing picked, nothing to redraw";
  session().OpenDocument(document);
  Gesture(20, 120, {{150, 100}});
  EXPECT_GT(strip->VertexCount(), 8) << "a document opened again is used again";
}

TEST_F(Lifecycle, EveryRequestBlockIsWellFormed) {
  AddStrip(document, "strip", 3);
  session().Activate(document, kActivated);
  session().Move(document, scene, 20, 120);
  Gesture(20, 120, {{150, 100}});
  // A second gesture is left held so that Draw asks for both guides; the log is not reset, so it
  // gathers every code checked below.
  session().Press(document, scene, 20, 120);
  session().Drag(document, scene, 150, 100);
  session().Draw(document, scene);
  session().Activate(document, kDeactivated);

  uint32_t product = 0, id = 0;
  GetPlugInIDFn get_id = nullptr;
  void* symbol = session().Symbol("MQGetPlugInID");
  // Copies the address because a direct cast from an object pointer to a function pointer is only
  // conditionally supported in C++.
  memcpy(&get_id, &symbol, sizeof(get_id));
  get_id(&product, &id);

  const std::vector<int32_t> codes = RequestCodes();
  // Without this check, the per-code tests below would pass unnoticed for a code that was not
  // sent.
  for (int32_t code : {200, 301, 400, 401, 500, 502, 603}) {
    EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end()) << code;
  }
  for (const auto& request : host().requests) {
    SCOPED_TRACE(request.code);
    EXPECT_EQ(request.product, product);
    EXPECT_EQ(request.id, id);
    EXPECT_EQ(request.reserved, 0u);
    // Holds for 301 and 401 too: having no keys means an empty list, not a missing one.
    EXPECT_FALSE(request.list_was_null);
    if (request.code == 301 || request.code == 401) {
      EXPECT_TRUE(request.keys.empty());
    }
    if (request.code == 400) {
      EXPECT_EQ(request.keys, std::vector<std::string>{"scene"});
    }
    if (request.code == 400) {
      EXPECT_EQ(request.values[0], scene.handle());
    }
    if (request.code == 500) {
      EXPECT_EQ(request.keys, (std::vector<std::string>{
                                  "edit_vertex", "edit_line", "edit_face", "select_rect",
                                  "select_rope", "symmetry", "symmetry_distance", "cur_obj_only",
                                  "snap_x", "snap_y", "snap_z", "coordinate_type", "snap_grid"}));
    }
    // Values sit at their key's position: "instant" is third, hence ints[2], and "result" fourth,
    // hence values[3].
    if (request.code == 200) {
      EXPECT_EQ(request.keys,
                (std::vector<std::string>{"document", "visibility", "instant", "result"}));
      EXPECT_EQ(request.values[0], document.handle());
      EXPECT_EQ(request.ints[2], 1) << "instant";
      EXPECT_EQ(request.values[3], nullptr) << "the answer slot starts null";
    }
  }
}

}  // namespace
}  // namespace tooltest
