/*
 * Keeps one view per tab, made on the tab's first request. For finds or makes the view, dropping
 * the least recently used one when the map is full, and stamps it from a shared clock. Reframe
 * rebuilds a view's scene and measures its depth range. Dropped ids wait in let_go_, so that a tab
 * that returns is marked view_unknown.
 */
#include "view/tab_views.h"

#include <cmath>

namespace {

// Ids of tabs let go that are still told so; past it they are forgotten as new tabs would be.
constexpr size_t kMaxLetGo = 4096;

}  // namespace

void TabView::Reframe(const standin::Document& document) {
  const FramedView framed = SceneFor(camera, document);
  scene = framed.scene;
  far_has_larger_depth = framed.far_has_larger_depth;
  float low = INFINITY, high = -INFINITY;
  for (int32_t i = 0; i < document.ObjectCount(); ++i) {
    const standin::Object* object = document.GetObject(i);
    if (object == nullptr || !object->visible) continue;
    for (const Point3& p : object->positions) {
      const float depth = scene.Project(p).z;
      if (!std::isfinite(depth)) continue;
      low = std::fmin(low, depth);
      high = std::fmax(high, depth);
    }
  }
  // With no visible point of finite depth, low is still above high.
  if (!(low <= high)) low = 0.0f, high = 1.0f;
  // Depths 2 to 4 are padded by 0.1; the floor keeps a flat mesh's range from being empty.
  const float pad = std::fmax(1e-3f, (high - low) * 0.05f);
  depth_near = low - pad;
  depth_far = high + pad;
  // With far at 100, near is at least 0.01, so padding cannot bring it to zero.
  if (scene.perspective()) depth_near = std::fmax(depth_near, depth_far * 1e-4f);
}

TabView& TabViews::For(const std::string& client, const standin::Document& document,
                       const std::string& keep) {
  auto found = tabs_.find(client);
  if (found == tabs_.end()) {
    if (tabs_.size() >= max_tabs_) {
      auto oldest = tabs_.end();
      for (auto it = tabs_.begin(); it != tabs_.end(); ++it) {
        // If keep is the only tab, none goes and the map grows past max_tabs_.
        if (it->first == keep) continue;
        if (oldest == tabs_.end() || it->second.last_used < oldest->second.last_used) oldest = it;
      }
      if (oldest != tabs_.end()) {
        if (let_go_.size() >= kMaxLetGo) let_go_.clear();
        let_go_.insert(oldest->first);
        tabs_.erase(oldest);
      }
    }
    found = tabs_.emplace(client, TabView{}).first;
    found->second.Reframe(document);
    found->second.view_unknown = let_go_.erase(client) > 0;
  }
  found->second.last_used = ++clock_;
  return found->second;
}

void TabViews::ReframeAll(const standin::Document& document) {
  for (auto& [client, tab] : tabs_) tab.Reframe(document);
}
