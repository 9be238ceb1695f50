// Events that arrive before MQInit, or after a failed one, call no host function at all: each
// answers its fixed result and the stand-in host sees no request.
#include "frame/system_modules.h"
#include "fresh_module.h"
#include "gtest/gtest.h"
#include "host/host_state.h"
#include "host/session.h"

namespace {

// Sends a whole gesture with guides; every event must give its fixed answer.
void PlayGesture(standin::Session& session, standin::Document& document, standin::Scene& scene) {
  EXPECT_EQ(session.OpenDocument(document), 1);
  EXPECT_EQ(session.Activate(document, kActivated), 1);
  EXPECT_EQ(session.Move(document, scene, 50, 50), 0);
  EXPECT_EQ(session.Draw(document, scene), 1);
  EXPECT_EQ(session.Press(document, scene, 50, 50), 1);
  EXPECT_EQ(session.Drag(document, scene, 150, 150), 1);
  EXPECT_EQ(session.Drag(document, scene, 150, 150, standin::kLeftButton | standin::kRightButton),
            1);
  EXPECT_EQ(session.Release(document, scene, 150, 150), 1);
  EXPECT_EQ(session.Activate(document, kDeactivated), 0);
  EXPECT_EQ(session.Exit(), 1);
}

// The host keeps a plug-in loaded for the whole process, and the plug-in object with it; so do
// these sessions, never released.
standin::Session* g_kept_sessions[8];
int g_kept_session_count = 0;
standin::Session& KeptSession() {
  standin::Session* session = new standin::Session();
  g_kept_sessions[g_kept_session_count++ % 8] = session;
  return *session;
}

class UnboundHost : public ::testing::Test {
 protected:
  void SetUp() override {
    standin::TheHost().Reset();
    standin::Object* square = document_.AddObject("square");
    for (Point3 p : {Point3{0, 0, 0}, Point3{1, 0, 0}, Point3{1, 1, 0}, Point3{0, 1, 0}}) {
      square->AddVertex(p);
    }
    square->AddFace({0, 1, 2, 3});
  }
  standin::Document document_;
  standin::Scene scene_ = standin::Scene::Orthographic(standin::ViewDirection::kFront,
                                                       {0.5f, 0.5f, 0}, 100.0f, 200, 200);
};

// Not one host function runs, not only no request. Each test that needs a module no test has
// bound loads a copy of its own.
TEST_F(UnboundHost, NoHostFunctionRunsBeforeInit) {
  standin::Session& session = KeptSession();
  ASSERT_TRUE(session.Open(FreshModuleCopy())) << session.error();
  standin::TheHost().log_calls = true;
  PlayGesture(session, document_, scene_);
  EXPECT_TRUE(standin::TheHost().calls.empty());
  EXPECT_TRUE(standin::TheHost().requests.empty());
  EXPECT_EQ(document_.GetObject(0)->LiveFaceCount(), 1);
}

TEST_F(UnboundHost, EventsBeforeInitCallNothing) {
  standin::Session& session = KeptSession();
  ASSERT_TRUE(session.Open(FreshModuleCopy())) << session.error();
  PlayGesture(session, document_, scene_);
  EXPECT_TRUE(standin::TheHost().requests.empty());
  EXPECT_EQ(document_.GetObject(0)->LiveFaceCount(), 1);
}

TEST_F(UnboundHost, EventsAfterAFailedInitCallNothing) {
  standin::Session& session = KeptSession();
  ASSERT_TRUE(session.Open(FreshModuleCopy())) << session.error();
  ASSERT_EQ(session.Init(standin::ModuleBesideExecutable("stub_host_no_first")), 0);
  PlayGesture(session, document_, scene_);
  // A partly bound table, its called entries pointing into a host that answers nothing. A host
  // keeps its own module loaded, so the bound functions stay valid.
  HMODULE stub = LoadLibraryA(standin::ModuleBesideExecutable("stub_host_no_last").c_str());
  ASSERT_NE(stub, nullptr);
  ASSERT_EQ(session.Init(standin::ModuleBesideExecutable("stub_host_no_last")), 0);
  PlayGesture(session, document_, scene_);
  // The stub stays loaded: later events of this program may still reach it.
  EXPECT_TRUE(standin::TheHost().requests.empty());
  EXPECT_EQ(document_.GetObject(0)->LiveFaceCount(), 1);
}

TEST_F(UnboundHost, BindingToTheStandInHostMakesTheSameGestureCut) {
  standin::Session& session = KeptSession();
  ASSERT_TRUE(session.Load(standin::ModuleBesideExecutable("kerfmark"))) << session.error();
  EXPECT_EQ(session.init_answer(), 1);
  EXPECT_EQ(session.version_answer(), 585u);
  PlayGesture(session, document_, scene_);
  EXPECT_FALSE(standin::TheHost().requests.empty());
  // Pressed on (0, 1) and snapped to (1, 0): the quad splits along that diagonal.
  EXPECT_EQ(document_.GetObject(0)->LiveFaceCount(), 2);
}

}  // namespace
