// The camera's requests: orbit, pan, zoom, the named views, projection, framing and size.
#include "view/view_session.h"

PageAnswer ViewSession::Camera(const CameraRequest& request) {
  // Another tab's gesture plays in that tab's scene: this one may move its own.
  if (GestureOpen() && gesture_owner_ == request.client) {
    return Refuse(409, "a gesture is in progress");
  }
  TabView& tab = Tab(request.client);
  ViewCamera& camera = tab.camera;
  switch (request.op) {
    case CameraOp::kOrbit: Orbit(camera, request.dx, request.dy); break;
    case CameraOp::kPan: Pan(camera, tab.scene, request.dx, request.dy); break;
    case CameraOp::kZoom:
      if (request.at_pointer) {
        ZoomAt(camera, tab.scene, request.steps, request.x, request.y);
      } else {
        Zoom(camera, request.steps);
      }
      break;
    case CameraOp::kView:
      if (!SetNamedView(camera, request.view_name)) return Refuse(400, "unknown view");
      camera.frame_next = true;
      break;
    case CameraOp::kProjection:
      SetProjection(camera, tab.scene, document_, request.perspective);
      break;
    case CameraOp::kFrame:
      if (request.target == FrameTarget::kAll) {
        camera.frame_next = true;
        break;
      }
      if (!FrameTargetBox(request.target, camera)) {
        return Refuse(409, request.target == FrameTarget::kLastCut
                               ? "no cut to frame: cut first"
                               : "the current object has no vertices");
      }
      break;
    case CameraOp::kRestore: RestorePose(camera, request.pose, document_); break;
    case CameraOp::kSize:
      camera.width = request.width;
      camera.height = request.height;
      camera.frame_next = request.frame;
      break;
  }
  tab.Reframe(document_);
  // Whatever the page shows next, it reads from this answer.
  tab.view_unknown = false;
  // The plug-in projects through the new scene from the tab's next event; its hover point is a
  // world position and stays right, so only the answer's pixels change.
  PageAnswer answer;
  answer.body = State(request.client);
  return answer;
}

bool ViewSession::FrameTargetBox(FrameTarget target, ViewCamera& camera) const {
  const WorldBox box = target == FrameTarget::kLastCut ? cut_box_ : CurrentObjectBox(document_);
  if (box.Empty()) return false;
  FrameBox(camera, document_, box.low, box.high);
  return true;
}
