// A named view answers codes 768 and 769 and the facing test with collapsed dot products. The
// same view given by its look and up vectors goes through the general formulas; the two must
// agree to the bit, zeros' signs included, and for coordinates that are not finite too.
#include <math.h>
#include <string.h>

#include <vector>

#include "gtest/gtest.h"
#include "host/host_functions.h"
#include "host/object.h"
#include "host/scene.h"

namespace {

using standin::Object;
using standin::Scene;
using standin::ViewDirection;

struct NamedCase {
  ViewDirection direction;
  const char* name;
  Point3 look, up;  // as kept by the scene for that view
};

constexpr NamedCase kNamedViews[] = {
    {ViewDirection::kFront, "front", {0, 0, -1}, {0, 1, 0}},
    {ViewDirection::kBack, "back", {0, 0, 1}, {0, 1, 0}},
    {ViewDirection::kLeft, "left", {1, 0, 0}, {0, 1, 0}},
    {ViewDirection::kRight, "right", {-1, 0, 0}, {0, 1, 0}},
    {ViewDirection::kTop, "top", {0, -1, 0}, {0, 0, -1}},
    {ViewDirection::kBottom, "bottom", {0, 1, 0}, {0, 0, 1}},
};

// Centre, pixels per unit, width and height: zero and negative centres, an odd width, a view of
// no size, a scale of zero.
struct Framing {
  Point3 center;
  float scale;
  int32_t width, height;
};

constexpr Framing kFramings[] = {
    {{0, 0, 0}, 1024, 1200, 1200},   {{-0.0f, 0.0f, -0.0f}, 10, 201, 100},
    {{1, 2, 3}, 0.25f, 641, 481},    {{0.5f, -2, 1e-3f}, 37.5f, 0, 0},
    {{-3, 0.1f, 7}, 0.0f, 100, 100},
};

uint32_t BitsOf(float value) {
  uint32_t bits;
  memcpy(&bits, &value, sizeof(bits));
  return bits;
}

std::vector<float> Coordinates(bool finite) {
  std::vector<float> values = {0.0f,   -0.0f,   1.0f,  -1.0f,  0.5f,    -2.75f,  0.1f,
                               1e-30f, -1e-41f, 3e38f, -3e38f, 1024.0f, 123.456f};
  if (!finite) values.insert(values.end(), {INFINITY, -INFINITY, NAN});
  return values;
}

// Every combination of three coordinates, a few thousand points.
std::vector<Point3> Points(bool finite) {
  const std::vector<float> values = Coordinates(finite);
  std::vector<Point3> points;
  for (float x : values) {
    for (float y : values) {
      for (float z : values) points.push_back(Point3{x, y, z});
    }
  }
  return points;
}

void ExpectSameAnswers(Scene& named, Scene& general, int32_t code, const std::vector<Point3>& in) {
  for (const Point3& p : in) {
    float fast[6] = {p.x, p.y, p.z, 7, 7, 7};
    float full[6] = {p.x, p.y, p.z, 7, 7, 7};
    MQScene_FloatValue(named.handle(), code, fast);
    MQScene_FloatValue(general.handle(), code, full);
    for (int k = 3; k < 6; ++k) {
      ASSERT_EQ(BitsOf(fast[k]), BitsOf(full[k]))
          << "code " << code << ", (" << p.x << ", " << p.y << ", " << p.z << "), answer " << k;
    }
  }
}

TEST(NamedViews, ProjectAndUnprojectAsTheGeneralFormulaToTheBit) {
  for (bool finite : {true, false}) {
    const std::vector<Point3> points = Points(finite);
    for (const NamedCase& view : kNamedViews) {
      for (const Framing& framing : kFramings) {
        SCOPED_TRACE(testing::Message()
                     << view.name << ", scale " << framing.scale << (finite ? "" : ", not finite"));
        Scene named = Scene::Orthographic(view.direction, framing.center, framing.scale,
                                          framing.width, framing.height);
        Scene general = Scene::OrthographicAlong(view.look, view.up, framing.center, framing.scale,
                                                 framing.width, framing.height);
        ExpectSameAnswers(named, general, kSceneProject, points);
        ExpectSameAnswers(named, general, kSceneUnproject, points);
      }
    }
  }
}

// Faces of 1 to 5 corners over vertices from the table, some on lost vertices, some with
// coordinates that are not finite: both scenes flag every face alike.
TEST(NamedViews, FaceFlagsAsTheGeneralFacingTest) {
  for (bool finite : {true, false}) {
    const std::vector<Point3> points = Points(finite);
    Object mesh;
    for (size_t i = 0; i < points.size(); i += 7) mesh.AddVertex(points[i]);
    const int32_t vertex_count = mesh.VertexCount();
    uint32_t state = 2024u;
    const auto next = [&state]() { return state = state * 1664525u + 1013904223u; };
    for (int face = 0; face < 3000; ++face) {
      int32_t corners[5];
      const int32_t n = 1 + static_cast<int32_t>((next() >> 8) % 5);
      for (int32_t k = 0; k < n; ++k) {
        corners[k] = static_cast<int32_t>((next() >> 8) % static_cast<uint32_t>(vertex_count));
      }
      mesh.AddFace(n, corners);
    }
    mesh.TruncateVertices(vertex_count - 5);
    for (const NamedCase& view : kNamedViews) {
      SCOPED_TRACE(testing::Message() << view.name << (finite ? "" : ", not finite"));
      Scene named = Scene::Orthographic(view.direction, {0.5f, -1, 2}, 10, 100, 100);
      Scene general = Scene::OrthographicAlong(view.look, view.up, {0.5f, -1, 2}, 10, 100, 100);
      std::vector<int32_t> fast(mesh.FaceCount()), full(mesh.FaceCount());
      MQScene_GetVisibleFace(named.handle(), mesh.handle(), fast.data());
      MQScene_GetVisibleFace(general.handle(), mesh.handle(), full.data());
      EXPECT_EQ(fast, full);
      for (int32_t f = 0; f < mesh.FaceCount(); f += 97) {
        EXPECT_EQ(named.FaceVisible(mesh, f), full[f]) << "face " << f;
      }
    }
  }
}

}  // namespace
