// The session's own state, under every request: the tabs, refusals, and the guides and status
// every answer carries.
#include "view/view_session.h"

#include "knife_session/name_text.h"
#include "view/guides_json.h"

namespace {

using nlohmann::json;

// At least 32 undo steps for a mesh of 10^5 faces; far larger meshes get fewer.
constexpr size_t kMaxUndoSteps = 64;
constexpr size_t kMaxUndoBytes = size_t{768} << 20;
// Tabs whose views are kept at once; a tab silent the longest gives its view up.
constexpr size_t kMaxTabs = 64;

int64_t LiveFaces(const standin::Document& document) {
  int64_t faces = 0;
  for (int32_t i = 0; i < document.ObjectCount(); ++i) {
    if (const standin::Object* object = document.GetObject(i)) faces += object->LiveFaceCount();
  }
  return faces;
}

int64_t Vertices(const standin::Document& document) {
  int64_t vertices = 0;
  for (int32_t i = 0; i < document.ObjectCount(); ++i) {
    if (const standin::Object* object = document.GetObject(i)) vertices += object->VertexCount();
  }
  return vertices;
}

}  // namespace

PageAnswer Refuse(int status, const std::string& why) {
  PageAnswer answer;
  answer.status = status;
  answer.body = {{"error", why}};
  return answer;
}

ViewSession::ViewSession() : tabs_(kMaxTabs), history_(kMaxUndoSteps, kMaxUndoBytes) {}

void ViewSession::Close() { knife_.Close(); }

TabView& ViewSession::Tab(const std::string& client) {
  return tabs_.For(client, document_, gesture_owner_);
}

PageAnswer ViewSession::Answer(const std::string& client) {
  PageAnswer answer;
  answer.body = {{"guides", GuidesJson(knife_.guides(), Tab(client))}, {"status", Status()}};
  if (GestureOpen() && gesture_owner_ == client && knife_.gesture().snapped) {
    answer.body["snap_target"] = {snap_target_.x, snap_target_.y};
  }
  return answer;
}

json ViewSession::Status() const {
  return {{"vertices", Vertices(document_)},
          {"faces", LiveFaces(document_)},
          // The notes name objects as text already; only bytes that are no UTF-8 are read again.
          {"summary", NameText(summary_, false)},
          {"report", NameText(report_, false)},
          {"hover", NameText(hover_note_, false)},
          {"missed", press_missed_},
          {"saved", saved_note_},
          {"unsaved", revision_ != saved_revision_},
          {"undo", history_.UndoCount()},
          {"redo", history_.RedoCount()},
          {"weldable", weldable_},
          {"revision", revision_},
          {"current_object", document_.current_object},
          {"current_only", document_.options.cur_obj_only != 0},
          {"can_save", !files_.output_path.empty()},
          {"cut_framable", !cut_box_.Empty()},
          {"replay", replay_}};
}

std::array<int64_t, 4> ViewSession::ChangeMark() const {
  return {revision_, document_.current_object, document_.options.cur_obj_only, saved_revision_};
}

bool ViewSession::ProjectVertex(const std::string& client, int32_t object, int32_t vertex,
                                Point3& screen) {
  const standin::Object* found = document_.GetObject(object);
  if (found == nullptr || vertex < 0 || vertex >= found->VertexCount()) return false;
  screen = Tab(client).scene.Project(found->Vertex(vertex));
  return true;
}
