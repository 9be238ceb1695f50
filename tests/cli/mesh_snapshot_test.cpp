// The press's note of the document: every face slot told on its own, whatever the threads and
// wherever the parts they take meet.
#include "knife_session/mesh_snapshot.h"

#include <gtest/gtest.h>

#include "host/document.h"
#include "host/scene.h"

namespace {

TEST(MeshSnapshot, EverySlotIsToldAsOnItsOwnOnAnyThreads) {
  // A strip of quads past one part of slots, some turned over, some deleted, colours and
  // materials varying face by face.
  standin::Document document;
  standin::Object& strip = *document.AddObject("strip");
  const int32_t quads = 70000;
  for (int32_t i = 0; i <= quads; ++i) {
    strip.AddVertex({static_cast<float>(i), 0, 0});
    strip.AddVertex({static_cast<float>(i), 1, 0});
  }
  for (int32_t i = 0; i < quads; ++i) {
    const int32_t a = 2 * i, b = 2 * i + 2, c = 2 * i + 3, d = 2 * i + 1;
    const int32_t face =
        i % 3 == 0 ? strip.AddFace({a, d, c, b}, i % 5) : strip.AddFace({a, b, c, d}, i % 5);
    for (int32_t k = 0; k < 4; ++k) {
      strip.corner_colors[strip.faces[face].first_corner + k] = 0x010203u * (i % 7 + k);
    }
    if (i % 11 == 0) strip.DeleteFace(face);
  }
  document.AddObject("gone");
  const standin::Scene scene =
      standin::Scene::Orthographic(standin::ViewDirection::kFront, {0, 0, 0}, 10, 100, 100);

  for (int threads : {1, 3, 8}) {
    const MeshSnapshot snapshot = TakeSnapshot(document, scene, threads);
    ASSERT_EQ(snapshot.objects.size(), 2u);
    const ObjectState& state = snapshot.objects[0];
    ASSERT_EQ(state.point_counts.size(), static_cast<size_t>(quads));
    EXPECT_EQ(state.vertex_count, strip.VertexCount());
    EXPECT_EQ(state.corner_count, strip.corner_vertices.size());
    for (int32_t f = 0; f < quads; ++f) {
      const standin::Object::FaceSlot& slot = strip.faces[f];
      ASSERT_EQ(state.point_counts[f], slot.point_count) << f;
      ASSERT_EQ(state.materials[f], slot.material) << f;
      ASSERT_EQ(state.facing[f], scene.FaceVisible(strip, f) != 0) << f;
      ASSERT_EQ(state.fills[f], slot.point_count > 0 ? MeanCornerColor(strip, slot) : 0u) << f;
    }
    EXPECT_TRUE(snapshot.objects[1].point_counts.empty());
  }
}

}  // namespace
