// A click: press and release on one pixel, the host's drags in between never leaving it. The
// picked vertex seldom projects onto a pixel's centre, so the knife would run a fraction of a
// pixel from it to the cursor; it cuts nothing, whatever the view.
#include <math.h>

#include "tool_fixture.h"

namespace tooltest {
namespace {

// A unit box about the origin, faces wound outward. In the front view corner 0 (-0.5, -0.5, 0.5)
// hides corner 4 behind it, which the depth-blind pick may take instead.
standin::Object* AddBox(standin::Document& document) {
  standin::Object* box = document.AddObject("box");
  for (int i = 0; i < 8; ++i) {
    box->AddVertex({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? -0.5f : 0.5f});
  }
  box->AddFace({0, 1, 3, 2});
  box->AddFace({5, 4, 6, 7});
  box->AddFace({4, 0, 2, 6});
  box->AddFace({1, 5, 7, 3});
  box->AddFace({2, 3, 7, 6});
  box->AddFace({4, 5, 1, 0});
  return box;
}

TEST_F(ToolTest, AClickOnABoxCornerCutsNothingAtAnyViewSize) {
  const struct {
    int32_t width, height;
    float pixels_per_unit;
  } views[] = {{800, 600, 123.4f}, {801, 599, 123.4f}, {640, 480, 97.3f}, {333, 222, 51.7f}};
  for (const auto& v : views) {
    SCOPED_TRACE(testing::Message() << v.width << "x" << v.height << " at " << v.pixels_per_unit);
    standin::Document fresh;
    session().OpenDocument(fresh);
    standin::Object* box = AddBox(fresh);
    standin::Scene view = standin::Scene::Orthographic(
        standin::ViewDirection::kFront, {0.0f, 0.0f, 0.0f}, v.pixels_per_unit, v.width, v.height);
    const Point3 corner = view.Project(box->Vertex(0));
    const int32_t x = static_cast<int32_t>(lroundf(corner.x));
    const int32_t y = static_cast<int32_t>(lroundf(corner.y));
    // A wire across the gap between the corner's projection and the pixel's centre: a knife
    // between the two would cut it.
    const float gap_x = x - corner.x, gap_y = y - corner.y;
    ASSERT_GT(gap_x * gap_x + gap_y * gap_y, 0.01f) << "the corner must miss the pixel's centre";
    const Point3 mid = {corner.x + 0.5f * gap_x, corner.y + 0.5f * gap_y, corner.z};
    standin::Object* wire = fresh.AddObject("wire");
    wire->AddVertex(view.Unproject({mid.x - 5.0f * gap_y, mid.y + 5.0f * gap_x, mid.z}));
    wire->AddVertex(view.Unproject({mid.x + 5.0f * gap_y, mid.y - 5.0f * gap_x, mid.z}));
    wire->AddFace({0, 1});
    host().Reset();
    session().Press(fresh, view, x, y);
    session().Drag(fresh, view, x, y);
    session().Drag(fresh, view, x, y, standin::kLeftButton | standin::kShiftKey);
    session().Release(fresh, view, x, y);
    EXPECT_EQ(box->VertexCount(), 8);
    EXPECT_EQ(box->LiveFaceCount(), 6);
    EXPECT_EQ(wire->VertexCount(), 2);
    EXPECT_EQ(host().full_repaint_count, 0);
    EXPECT_EQ(host().edit_done_count, 0);
    // The tool is ready for the next gesture, which cuts as any other.
    const int32_t far_x = x + static_cast<int32_t>(2.0f * v.pixels_per_unit);
    const int32_t far_y = y - static_cast<int32_t>(0.5f * v.pixels_per_unit);
    session().Press(fresh, view, x, y);
    session().Drag(fresh, view, far_x, far_y);
    session().Release(fresh, view, far_x, far_y);
    EXPECT_GT(box->VertexCount(), 8);
  }
  session().OpenDocument(document);
}

}  // namespace
}  // namespace tooltest
