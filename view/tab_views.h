// Each tab's own view of the one document: its camera, the host scene built from it and the depth
// range the page draws with. A tab's events are played in its scene, so a gesture is always cut
// in the view the person sees, whatever other tabs show.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <map>
#include <set>
#include <string>

#include "host/document.h"
#include "host/scene.h"
#include "view/camera.h"

struct TabView {
  ViewCamera camera;
  standin::Scene scene;
  float depth_near = 0.0f, depth_far = 1.0f;  // the scene's depth of the visible mesh, padded
  bool far_has_larger_depth = true;           // how the scene orders depth
  int64_t last_used = 0;                      // TabViews' clock when the tab last asked
  // Made again for a tab whose view was let go while its page still shows it: no event is
  // played in it until the page has sent its camera.
  bool view_unknown = false;

  // Rebuilds the scene from the camera and the depth range from the visible objects.
  void Reframe(const standin::Document& document);
};

class TabViews {
 public:
  explicit TabViews(size_t max_tabs) : max_tabs_(max_tabs) {}

  // The view of client, made (framed, default size) on its first request. When there are too
  // many, the view used longest ago goes, never keep's; made again, it is view_unknown.
  TabView& For(const std::string& client, const standin::Document& document,
               const std::string& keep);
  size_t Count() const { return tabs_.size(); }
  // After objects were shown or hidden: every tab's depth range covers what it now draws.
  void ReframeAll(const standin::Document& document);

 private:
  size_t max_tabs_;
  int64_t clock_ = 0;
  std::map<std::string, TabView> tabs_;
  std::set<std::string> let_go_;  // tabs whose view went to make room, at most kMaxLetGo
};
