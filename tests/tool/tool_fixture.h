// A stand-in host document in a view where world and screen agree: screen x = world x, screen
// y = 200 - world y (orthographic front view, one pixel per unit, 200 x 200 pixels).
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "host/document.h"
#include "host/host_state.h"
#include "host/module.h"
#include "host/session.h"

namespace tooltest {

inline standin::Scene PixelScene() {
  return standin::Scene::Orthographic(standin::ViewDirection::kFront, {100.0f, 100.0f, 0.0f}, 1.0f,
                                      200, 200);
}

// A strip of `cells` quads between screen y 80 and 120, from screen x `left`, 40 px per cell.
// Vertices: bottom row (screen y 120) 0..cells, then the top row (screen y 80).
//
//   n+1 -- n+2 -- ...        (screen y 80)
//    |  0  |  1  |
//    0 --- 1 --- 2 ...       (screen y 120)
inline standin::Object* AddStrip(standin::Document& document, const std::string& name, int cells,
                                 float left = 20.0f) {
  standin::Object* strip = document.AddObject(name);
  for (int row = 0; row < 2; ++row) {
    for (int i = 0; i <= cells; ++i) {
      strip->AddVertex({left + 40.0f * i, row == 0 ? 80.0f : 120.0f, 0.0f});
    }
  }
  const int top = cells + 1;
  for (int i = 0; i < cells; ++i) strip->AddFace({i, i + 1, top + i + 1, top + i});
  return strip;
}

class ToolTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (session_ == nullptr) {
      session_ = new standin::Session();  // kept loaded for the whole program
      loaded_ = session_->Load(standin::ModuleBesideExecutable("kerfmark"));
    }
  }

  void SetUp() override {
    ASSERT_TRUE(loaded_) << session_->error();
    // A fresh tool: deactivation drops any gesture and the hover vertex.
    session().Activate(document, kDeactivated);
    session().OpenDocument(document);
    standin::TheHost().Reset();
  }

  void TearDown() override {
    session().Activate(document, kDeactivated);
    session().Exit();  // the document dies with the test
    standin::TheHost().Reset();
  }

  standin::Session& session() { return *session_; }
  standin::HostState& host() { return standin::TheHost(); }

  // Presses at (x, y), drags through each point, releases where the last drag was.
  void Gesture(int x, int y, const std::vector<std::pair<int, int>>& drags,
               int drag_buttons = standin::kLeftButton) {
    session().Press(document, scene, x, y);
    for (const auto& d : drags) session().Drag(document, scene, d.first, d.second, drag_buttons);
    const auto& last = drags.empty() ? std::make_pair(x, y) : drags.back();
    session().Release(document, scene, last.first, last.second);
  }

  std::vector<int32_t> RequestCodes() const {
    std::vector<int32_t> codes;
    for (const auto& r : standin::TheHost().requests) codes.push_back(r.code);
    return codes;
  }

  standin::Document document;
  standin::Scene scene = PixelScene();

 private:
  static standin::Session* session_;
  static bool loaded_;
};

inline standin::Session* ToolTest::session_ = nullptr;
inline bool ToolTest::loaded_ = false;

}  // namespace tooltest
