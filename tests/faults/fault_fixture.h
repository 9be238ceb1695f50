// The fault tests' document: two strips of three quads at the same place on screen, A in front
// of B, in a 200 x 200 front view of one pixel per unit (screen y = 200 - world y).
//
//   screen y 80    4 --- 5 --- 6 --- 7
//                  |  0  |  1  |  2  |        A: object 0, B: object 1 (10 units behind)
//   screen y 120   0 --- 1 --- 2 --- 3
//             x:   20    60    100   140
//
// The knife from vertex 0 to (150, 70) crosses every quad of both, so a cut that reaches an
// object replaces all three of its quads. Every event goes through Send, which checks what it
// left: requests well formed, documents cut soundly or untouched, nothing allocated kept.
#pragma once

#include <stdint.h>

#include <functional>

#include "gtest/gtest.h"
#include "host/document.h"
#include "host/host_state.h"
#include "host/session.h"

namespace faults {

constexpr int32_t kStripCells = 3;
constexpr int32_t kObjectA = 0;
constexpr int32_t kObjectB = 1;
constexpr int32_t kCutEndX = 150, kCutEndY = 70;

standin::Object* AddStrip(standin::Document& document, float depth);
// Screen position of strip vertex v: (20 + 40 (v mod 4), 120 or 80).
int32_t StripX(int32_t vertex);
int32_t StripY(int32_t vertex);

class FaultTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  standin::Session& session() { return *session_; }
  standin::HostState& host() { return standin::TheHost(); }
  standin::Object* a() { return document.GetObject(kObjectA); }
  standin::Object* b() { return document.GetObject(kObjectB); }

  // Sends one event (code: its number) and checks what it left. For the gesture helpers below.
  void Send(int32_t code, const std::function<void()>& event);

  void Press(int32_t x, int32_t y) {
    Send(120, [&] { session().Press(document, scene, x, y); });
  }
  void Drag(int32_t x, int32_t y, int32_t buttons = standin::kLeftButton) {
    Send(121, [&] { session().Drag(document, scene, x, y, buttons); });
  }
  void Release() {
    Send(122, [&] { session().Release(document, scene, 0, 0); });
  }
  void Draw() {
    Send(110, [&] { session().Draw(document, scene); });
  }
  void Move(int32_t x, int32_t y) {
    Send(129, [&] { session().Move(document, scene, x, y); });
  }
  // Press on strip vertex 0, drag to the cut's end.
  void PressAndDragAcross() {
    Press(StripX(0), StripY(0));
    Drag(kCutEndX, kCutEndY);
  }
  void CutAcross() {
    PressAndDragAcross();
    Release();
  }
  // From vertex 0 again, below the first knife: its new vertices lie on that knife, so the same
  // knife again would pass through them and cut nothing; this one crosses the pieces it left.
  void CutAcrossBelow() {
    Press(StripX(0), StripY(0));
    Drag(kCutEndX, kCutEndY + 30);
    Release();
  }

  // Both strips' live faces: 3 each before any cut.
  int32_t FacesOf(int32_t object) const;

  standin::Document document;
  standin::Scene scene = standin::Scene::Orthographic(standin::ViewDirection::kFront,
                                                      {100.0f, 100.0f, 0.0f}, 1.0f, 200, 200);

 private:
  static standin::Session* session_;
  static uint32_t product_, id_;
};

}  // namespace faults
