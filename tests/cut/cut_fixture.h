// Shared fixture of the cut tests: the stand-in host bound once, a front orthographic view with
// exact screen coordinates, and readers of an object's faces and of the host's call log.
#pragma once

#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "frame/host_interface.h"
#include "host/host_state.h"
#include "host/object.h"
#include "host/scene.h"

namespace cut_test {

// World (x, y, z) lands on screen (400 + 100 x, 300 - 100 y); depth is -z. Dyadic coordinates
// stay exact through projection and back.
constexpr float kPixelsPerUnit = 100.0f;
inline Point3 ScreenOf(float x, float y) {
  return Point3{400.0f + kPixelsPerUnit * x, 300.0f - kPixelsPerUnit * y, 0.0f};
}
inline standin::Scene FrontView() {
  return standin::Scene::Orthographic(standin::ViewDirection::kFront, Point3{0.0f, 0.0f, 0.0f},
                                      kPixelsPerUnit, 800, 600);
}

inline uint32_t Bits(float value) {
  uint32_t bits;
  memcpy(&bits, &value, sizeof(bits));
  return bits;
}

// One face as the host holds it; compared bit for bit.
struct FaceData {
  std::vector<int32_t> points;
  std::vector<Coord2> uvs;
  std::vector<uint32_t> colors;
  int32_t material = 0;

  bool operator==(const FaceData& other) const;
  bool operator!=(const FaceData& other) const { return !(*this == other); }
};
std::ostream& operator<<(std::ostream& out, const FaceData& face);

FaceData ReadFace(const standin::Object& object, int32_t face);
std::vector<FaceData> ReadFaces(const standin::Object& object);

// A face with distinct attributes per corner: uv (corner / 8, material / 8), colour with the
// corner in every byte but the top, which is 0xA0 + material.
int32_t AddTaggedFace(standin::Object* object, std::vector<int32_t> points, int32_t material);

// The log as readable lines: "MQObj_AddFace a b c -> result".
std::string Describe(const standin::LoggedCall& call);
std::vector<std::string> DescribeLog();
// The logged calls, by name only.
std::vector<std::string> LoggedNames();

class CutTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  standin::Scene scene = FrontView();
};

}  // namespace cut_test
