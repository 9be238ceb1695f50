/*
 * Reads the ends of a knife gesture from text and turns a finished plan into the mouse events that
 * play it. A vertex end is stored only as object text and index; BuildGesture looks it up and
 * projects it through ResolvePoint, so document and scene must be in the state the gesture will be
 * played on.
 */
#include "cli/gesture.h"

#include <cmath>

#include "cli/number_text.h"
#include "cli/object_lookup.h"
#include "frame/host_interface.h"

namespace {

bool ResolvePoint(const GesturePoint& point, const standin::Document& document,
                  const standin::Scene& scene, ScreenPixel& pixel, std::string& error) {
  if (!point.is_vertex) {
    pixel = point.pixel;
    return true;
  }
  // An end without an object part uses the current object, whose index may name nothing, hence the
  // null check below.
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
  if (point.vertex < 0 || point.vertex >= object->VertexCount()) {
    error = "vertex '" + point.text + "': object '" + object->name + "' has " +
            std::to_string(object->VertexCount()) + " vertices";
    return false;
  }
  Point3 screen = scene.Project(object->Vertex(point.vertex));
  // The 1e9 limit keeps the rounded values within int32_t, whose maximum is about 2.147e9, and
  // non-finite values must not reach lround.
  if (!std::isfinite(screen.x) || !std::isfinite(screen.y) || std::fabs(screen.x) > 1e9f ||
      std::fabs(screen.y) > 1e9f) {
    error = "vertex '" + point.text + "' does not project into the view";
    return false;
  }
  pixel.x = static_cast<int32_t>(std::lround(screen.x));
  pixel.y = static_cast<int32_t>(std::lround(screen.y));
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
  const size_t colon = text.rfind(':');
  // Splitting at the last colon lets object names hold colons: "a:b:3" gives object "a:b" and
  // vertex 3, while "3" leaves the object empty. Point is written only once the whole text has
  // passed.
  const size_t index_start = colon == std::string::npos ? 0 : colon + 1;
  int32_t vertex = -1;
  if (!ParseWholeInt(text.data() + index_start, text.data() + text.size(), vertex) || vertex < 0) {
    return false;
  }
  if (colon == 0) return false;  // ":3" names no object
  point.is_vertex = true;
  point.object = colon == std::string::npos ? std::string() : text.substr(0, colon);
  point.vertex = vertex;
  point.text = text;
  return true;
}

bool BuildGesture(const GesturePlan& plan, const standin::Document& document,
                  const standin::Scene& scene, std::vector<MouseStep>& steps,
                  std::string& error) {
  ScreenPixel from, to;
  // Both ends are resolved before steps is touched, so a failure leaves the caller's old steps in
  // place.
  if (!ResolvePoint(plan.from, document, scene, from, error) ||
      !ResolvePoint(plan.to, document, scene, to, error)) {
    return false;
  }
  const int32_t held = plan.shift ? kShiftKey : 0;
  // Snap adds the right button to the drags alone: the press carries just the left button, and the
  // release neither, with shift kept throughout if asked for.
  const int32_t drag = kLeftButton | held | (plan.snap ? kRightButton : 0);
  steps.clear();
  steps.push_back({MouseAction::kMove, from.x, from.y, held});
  steps.push_back({MouseAction::kPress, from.x, from.y, kLeftButton | held});
  for (const ScreenPixel& via : plan.via) steps.push_back({MouseAction::kDrag, via.x, via.y, drag});
  steps.push_back({MouseAction::kDrag, to.x, to.y, drag});
  steps.push_back({MouseAction::kRelease, to.x, to.y, held});
  return true;
}
