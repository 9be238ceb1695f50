// The knife gesture: press on a vertex, drag the end (free, shift-constrained or snapped),
// release to cut; pointer moves keep the hover vertex current.
//
// None of the handlers tests `active`: they act on whatever mouse events the host delivers.
#include <math.h>

#include "cut/apply_cut.h"
#include "tool/kerfmark.h"
#include "tool/vertex_projection.h"

namespace {

constexpr int32_t kHandled = 1;
constexpr int32_t kPointerMoveResult = 0;

}  // namespace

VertexRef Kerfmark::PickUnderCursor(SceneRef scene, const MouseState& mouse) {
  // The host's options are asked afresh for every pick, so a change takes effect at once.
  EditOptions options;
  FetchEditOptions(&options);
  return PickVertex(scene, kPickRadius, options.cur_obj_only != 0, mouse.pos_x, mouse.pos_y);
}

bool Kerfmark::CutAlongGesture(DocumentRef event_document, SceneRef scene, Point3 segment_start,
                               Point3 segment_end, VertexRef start_vertex, VertexRef end_vertex) {
  EditOptions options;
  FetchEditOptions(&options);
  return ApplyCut(document, event_document, scene, segment_start, segment_end, start_vertex,
                  end_vertex, options.cur_obj_only != 0);
}

int32_t Kerfmark::HandleLeftPress(DocumentRef, SceneRef scene, MouseState* mouse) {
  const VertexRef hit = PickUnderCursor(scene, *mouse);
  if (hit.vertex == -1) return kHandled;

  // The pick read the kept document, so the vertex is looked up there too.
  ScreenPoint screen;
  if (!ProjectDocumentVertex(document, scene, hit, &screen)) return kHandled;
  start = hit;
  start_point = screen;
  end_point = start_point;
  snapped = false;
  press_x = mouse->pos_x;
  press_y = mouse->pos_y;
  RequestSceneRepaint(scene);
  return kHandled;
}

int32_t Kerfmark::HandleLeftDrag(DocumentRef event_document, SceneRef scene, MouseState* mouse) {
  if (!start.IsSet()) return kHandled;

  // Right button or alt snaps the end to a vertex, and wins over shift.
  if (mouse->right_button != 0 || mouse->alt != 0) {
    const VertexRef hit = PickUnderCursor(scene, *mouse);
    if (hit.vertex == -1) return kHandled;
    ScreenPoint screen;
    if (!ProjectDocumentVertex(event_document, scene, hit, &screen)) return kHandled;
    end_point = screen;
    snapped = true;
    end = hit;
    RequestSceneRepaint(scene);
    moved = true;
    return kHandled;
  }

  // The host sends drags that have not left the press's pixel; until one does, the gesture is a
  // click, whose knife would run from the vertex to the pixel's corner, a fraction of a pixel.
  if (!moved && mouse->pos_x == press_x && mouse->pos_y == press_y) {
    RequestSceneRepaint(scene);
    return kHandled;
  }

  const float cursor_x = static_cast<float>(mouse->pos_x);
  const float cursor_y = static_cast<float>(mouse->pos_y);
  if (mouse->shift != 0) {
    // Horizontal or vertical through the start point; a tie goes horizontal.
    const float dx = static_cast<float>(fabs(mouse->pos_x - static_cast<double>(start_point.x)));
    const float dy = static_cast<float>(fabs(mouse->pos_y - static_cast<double>(start_point.y)));
    end_point =
        dy > dx ? ScreenPoint{start_point.x, cursor_y} : ScreenPoint{cursor_x, start_point.y};
  } else {
    end_point = ScreenPoint{cursor_x, cursor_y};
  }
  RequestSceneRepaint(scene);
  moved = true;
  return kHandled;
}

int32_t Kerfmark::HandleLeftRelease(DocumentRef event_document, SceneRef scene, MouseState*) {
  // The segment ends where the last drag put it, not at the release position.
  if (start.IsSet() && moved) {
    const Point3 segment_start = {start_point.x, start_point.y, 0.0f};
    const Point3 segment_end = {end_point.x, end_point.y, 0.0f};
    const VertexRef end_vertex = snapped ? end : kNoVertex;
    if (CutAlongGesture(event_document, scene, segment_start, segment_end, start, end_vertex)) {
      RequestFullRepaint();
      NotifyEditDone();
    }
  }
  start = kNoVertex;
  moved = false;
  return kHandled;
}

int32_t Kerfmark::HandlePointerMove(DocumentRef, SceneRef scene, MouseState* mouse) {
  const VertexRef hit = PickUnderCursor(scene, *mouse);
  if (hit == hover) return kPointerMoveResult;
  hover = hit;
  RequestSceneRepaint(scene);
  return kPointerMoveResult;
}
