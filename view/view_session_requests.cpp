// The requests that reach across the session: loading, leaving, the object list, and the page's
// whole state.
#include "knife_session/name_text.h"
#include "mesh_files/atomic_file.h"
#include "view/material_colors.h"
#include "view/object_pick.h"
#include "view/view_session.h"

namespace {

using nlohmann::json;

// Names as text, by the file's code page; the document keeps their bytes.
json ObjectList(const standin::Document& document, bool shift_jis) {
  json objects = json::array();
  for (int32_t i = 0; i < document.ObjectCount(); ++i) {
    const standin::Object* object = document.GetObject(i);
    objects.push_back(object == nullptr ? json{{"name", ""}, {"visible", false}, {"empty", true}}
                                        : json{{"name", NameText(object->name, shift_jis)},
                                               {"visible", object->visible != 0}});
  }
  return objects;
}

}  // namespace

bool ViewSession::Load(const ViewFiles& files, std::string& error) {
  files_ = files;
  // Taken before the read: a change that lands while it runs is one since it was read.
  if (!files.output_path.empty()) output_stamp_ = StampOf(files.output_path);
  // A Save that could not write is said at the start, not after the first cut.
  if (!files.output_path.empty()) {
    PendingFile probe;
    if (!probe.Begin(files.output_path, error)) return false;
  }
  if (!knife_.Load(files.input_path, files.plugin_path, error)) return false;
  if (mesh_file_.format == MeshFormat::kObj) {
    mesh_file_.material_colors = MaterialColors(files.input_path, mesh_file_.materials);
  }
  material_colors_ = mesh_file_.material_colors;
  shift_jis_ = NamesInShiftJis(mesh_file_);
  baseline_.resize(document_.ObjectCount());
  for (int32_t i = 0; i < document_.ObjectCount(); ++i) stale_baseline_.push_back(i);
  SettleBaseline();
  knife_.Open();
  Redraw(Tab(std::string()));
  return true;
}

PageAnswer ViewSession::Leave(const std::string& client) {
  last_sequence_.erase(client);
  const bool held = GestureOpen() && gesture_owner_ == client;
  if (held) ResetTool(Tab(client));
  PageAnswer answer = Answer(client);
  answer.body["cancelled"] = held;
  return answer;
}

PageAnswer ViewSession::Objects(const ObjectRequest& request) {
  if (GestureOpen()) return Refuse(409, "a gesture is in progress");
  if (request.current >= 0) {
    if (document_.GetObject(request.current) == nullptr) return Refuse(400, "no such object");
    document_.current_object = request.current;
  }
  if (request.pick) {
    const TabView& tab = Tab(request.client);
    const int32_t under = ObjectUnderPixel(document_, tab.scene, tab.far_has_larger_depth,
                                           request.pick_x, request.pick_y);
    if (under < 0) return Refuse(409, "no object under the pointer");
    document_.current_object = under;
  }
  if (request.shown_object >= 0) {
    if (document_.GetObject(request.shown_object) == nullptr) {
      return Refuse(400, "no such object");
    }
    SetShown(request.shown_object, request.shown);
  }
  if (request.current_only >= 0) document_.options.cur_obj_only = request.current_only;
  // The hover vertex may be one the knife no longer picks.
  ResetTool(Tab(request.client));
  // With the objects and the view: what is shown may change the view's depth range.
  PageAnswer answer;
  answer.body = State(request.client);
  return answer;
}

json ViewSession::State(const std::string& client) {
  TabView& tab = Tab(client);
  const std::array<double, 16> matrix = ClipMatrix(tab.scene, tab.depth_near, tab.depth_far);
  const Point3 eye = TowardEye(tab.camera);
  json state = Answer(client).body;
  state["camera"] = {{"matrix", matrix},
                     {"width", tab.scene.width()},
                     {"height", tab.scene.height()},
                     {"perspective", tab.camera.perspective},
                     {"toward_eye", {eye.x, eye.y, eye.z}},
                     {"view", tab.camera.named},
                     {"pose", PoseJson(tab.camera)},
                     {"zoom", tab.camera.scale / tab.camera.home_scale}};
  state["objects"] = ObjectList(document_, shift_jis_);
  state["file"] = DownloadName();
  return state;
}
