/*
 * Reads the command line's points and turns a gesture plan into the mouse steps that play it. The
 * parsers only take text apart; finding objects and vertices and projecting them waits for
 * BuildGesture, which is given the document and scene. BuildGesture resolves both ends first, then
 * lays out move, press, drags and release in that order, weaving pixel and world vias together.
 */
#include "knife_session/gesture.h"

#include <charconv>
#include <cmath>

#include "frame/host_interface.h"
#include "knife_session/object_lookup.h"
#include "mesh_files/number_text.h"

namespace {

// The nearest pixel to a world point's projection; false when it has none in reach.
bool ProjectToPixel(const standin::Scene& scene, Point3 world, ScreenPixel& pixel) {
  const Point3 screen = scene.Project(world);
  // The bound keeps the rounded values inside int32_t, whose largest is 2147483647, and isfinite
  // refuses NaN and infinities. lround takes halves away from zero: 10.5 becomes 11, -10.5 becomes
  // -11.
  if (!std::isfinite(screen.x) || !std::isfinite(screen.y) || std::fabs(screen.x) > 1e9f ||
      std::fabs(screen.y) > 1e9f) {
    return false;
  }
  pixel.x = static_cast<int32_t>(std::lround(screen.x));
  pixel.y = static_cast<int32_t>(std::lround(screen.y));
  return true;
}

bool ResolvePoint(const GesturePoint& point, const standin::Document& document,
                  const standin::Scene& scene, ScreenPixel& pixel, std::string& error) {
  // is_world is tested first, so it wins over is_vertex when both are set.
  if (point.is_world) {
    if (ProjectToPixel(scene, point.world, pixel)) return true;
    error = "point '" + point.text + "' does not project into the view";
    return false;
  }
  if (!point.is_vertex) {
    pixel = point.pixel;
    return true;
  }
  int32_t object_index = document.current_object;
  if (!point.object.empty()) {
    object_index = FindObject(document, point.object);
    if (object_index < 0) {
      error = "vertex '" + point.text + "': no object '" + point.object + "'";
      return false;
    }
  }
  const standin::Object* object = document.GetObject(object_index);
  if (object == nullptr) {
    error = "vertex '" + point.text + "': no object " + std::to_string(object_index);
    return false;
  }
  // Checked before Vertex() is called: with 8 vertices, 0 to 7 pass and 8 is refused.
  if (point.vertex < 0 || point.vertex >= object->VertexCount()) {
    error = "vertex '" + point.text + "': object '" + object->name + "' has " +
            std::to_string(object->VertexCount()) + " vertices";
    return false;
  }
  if (!ProjectToPixel(scene, object->Vertex(point.vertex), pixel)) {
    error = "vertex '" + point.text + "' does not project into the view";
    return false;
  }
  return true;
}

}  // namespace

bool ParsePixel(const std::string& text, ScreenPixel& pixel) {
  const size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  const char* begin = text.data();
  return ParseWholeInt(begin, begin + comma, pixel.x) &&
         ParseWholeInt(begin + comma + 1, begin + text.size(), pixel.y);
}

bool ParseVertexPoint(const std::string& text, GesturePoint& point) {
  // The last colon splits, so an object name may itself hold colons: "a:b:3" is vertex 3 of "a:b".
  // Without a colon the whole text is the index.
  const size_t colon = text.rfind(':');
  const size_t index_start = colon == std::string::npos ? 0 : colon + 1;
  int32_t vertex = -1;
  if (!ParseWholeInt(text.data() + index_start, text.data() + text.size(), vertex) || vertex < 0) {
    return false;
  }
  if (colon == 0) return false;  // ":3" names no object
  // point is written only once the checks have passed. is_world is left as it was, so pass a point
  // where it is false, or ResolvePoint takes the world branch.
  point.is_vertex = true;
  point.object = colon == std::string::npos ? std::string() : text.substr(0, colon);
  point.vertex = vertex;
  point.text = text;
  return true;
}

bool ParseWorldPoint(const std::string& text, Point3& point) {
  float xyz[3];
  const char* at = text.data();
  const char* end = at + text.size();
  for (int i = 0; i < 3; ++i) {
    // from_chars accepts no leading plus sign, so one is stepped over first.
    at = SkipPlusSign(at, end);
    const std::from_chars_result read = std::from_chars(at, end, xyz[i]);
    // from_chars also reads "inf" and "nan", hence the finite test.
    if (read.ec != std::errc() || !std::isfinite(xyz[i])) return false;
    at = read.ptr;
    if (i < 2) {
      if (at == end || *at != ',') return false;
      ++at;
    }
  }
  if (at != end) return false;
  point = {xyz[0], xyz[1], xyz[2]};
  return true;
}

bool UsesWorldPoints(const GesturePlan& plan) {
  return plan.from.is_world || plan.to.is_world || !plan.via_points.empty();
}

std::string GesturePixelsText(const std::vector<MouseStep>& steps) {
  std::string text;
  for (const MouseStep& step : steps) {
    const char* name = step.action == MouseAction::kPress     ? "press "
                       : step.action == MouseAction::kDrag    ? "via "
                       : step.action == MouseAction::kRelease ? "release "
                                                              : nullptr;
    if (name == nullptr) continue;
    // The last drag lands where the release is: named once, by the release.
    if (step.action == MouseAction::kDrag && &step + 1 != steps.data() + steps.size() &&
        (&step)[1].action == MouseAction::kRelease) {
      continue;
    }
    text += (text.empty() ? "" : ", ") + std::string(name) + std::to_string(step.x) + "," +
            std::to_string(step.y);
  }
  return text;
}

bool BuildGesture(const GesturePlan& plan, const standin::Document& document,
                  const standin::Scene& scene, std::vector<MouseStep>& steps, std::string& error) {
  ScreenPixel from, to;
  if (!ResolvePoint(plan.from, document, scene, from, error) ||
      !ResolvePoint(plan.to, document, scene, to, error)) {
    return false;
  }
  const int32_t held = plan.shift ? kShiftKey : 0;
  const int32_t drag = kLeftButton | held | (plan.snap ? kRightButton : 0);
  // Both ends are resolved by now, so a bad end leaves steps untouched, while a via that fails
  // later leaves them partly filled. Use steps only when the answer is true.
  steps.clear();
  steps.push_back({MouseAction::kMove, from.x, from.y, held});
  steps.push_back({MouseAction::kPress, from.x, from.y, kLeftButton | held});
  size_t world_via = 0;
  // world_via keeps its place between calls, so the counts in via_points must not decrease. With
  // pixels A, B and world points {0, P}, {1, Q}, {2, R} the drags run P, A, Q, B, R.
  auto add_world_vias = [&](size_t pixel_vias_before) -> bool {
    for (; world_via < plan.via_points.size() &&
           plan.via_points[world_via].first == pixel_vias_before;
         ++world_via) {
      ScreenPixel pixel;
      if (!ProjectToPixel(scene, plan.via_points[world_via].second, pixel)) {
        const Point3 p = plan.via_points[world_via].second;
        error = "via point " + std::to_string(p.x) + "," + std::to_string(p.y) + "," +
                std::to_string(p.z) + " does not project into the view";
        return false;
      }
      steps.push_back({MouseAction::kDrag, pixel.x, pixel.y, drag});
    }
    return true;
  };
  for (size_t i = 0; i < plan.via.size(); ++i) {
    if (!add_world_vias(i)) return false;
    steps.push_back({MouseAction::kDrag, plan.via[i].x, plan.via[i].y, drag});
  }
  if (!add_world_vias(plan.via.size())) return false;
  // The end gets a drag of its own before the release, so that the view is drawn with the pointer
  // there while the button is still held; PlayGesture keeps the guides of the drags, not of the
  // release.
  steps.push_back({MouseAction::kDrag, to.x, to.y, drag});
  steps.push_back({MouseAction::kRelease, to.x, to.y, held});
  return true;
}
