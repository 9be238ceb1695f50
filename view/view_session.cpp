#include "view/view_session.h"

#include <errno.h>
#include <sys/stat.h>
#include <tiny_obj_loader.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "host/host_state.h"
#include "knife_session/cut_outcome_text.h"
#include "knife_session/cut_report.h"
#include "knife_session/cut_summary.h"
#include "knife_session/extras_carry.h"
#include "knife_session/mesh_with_plugin.h"
#include "knife_session/name_text.h"
#include "knife_session/press_note.h"
#include "mesh_files/atomic_file.h"
#include "mesh_files/color_byte.h"
#include "mesh_files/file_identity.h"
#include "mesh_files/library_paths.h"
#include "mesh_files/material_carry.h"
#include "mesh_files/mqo_writer.h"
#include "mesh_files/mtl_library.h"
#include "view/mesh_patch.h"
#include "view/object_pick.h"
#include "view/replay_line.h"
#include "view/shading.h"

namespace {

using nlohmann::json;

// At least 32 undo steps for a mesh of 10^5 faces; far larger meshes get fewer.
constexpr size_t kMaxUndoSteps = 64;
constexpr size_t kMaxUndoBytes = size_t{768} << 20;
// A tab silent this long while holding the button has gone: another tab may start a gesture.
constexpr std::chrono::seconds kOwnerTimeout{3};
constexpr int32_t kMaxPixel = 1 << 20;
constexpr int32_t kButtonBits = 0x3F;
constexpr int32_t kSnapBits = standin::kRightButton | standin::kAltKey;
// Tabs whose views are kept at once; a tab silent the longest gives its view up.
constexpr size_t kMaxTabs = 64;
// Guide points past this many pixels are drawn at it: off the view, and still a number a
// canvas draws (a point behind a perspective camera projects to about -1e30).
constexpr float kMaxGuidePixel = 1e6f;

PageAnswer Refuse(int status, const std::string& why) {
  PageAnswer answer;
  answer.status = status;
  answer.body = {{"error", why}};
  return answer;
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A material library is named by the OBJ, not by the user: only a regular file of sane size is
// read, never a FIFO or a device that would block or never end.
constexpr std::uintmax_t kMaxLibraryBytes = std::uintmax_t{64} << 20;

bool ReadableLibrary(const std::string& path) {
  std::error_code failed;
  // file_size answers -1 on failure.
  return std::filesystem::is_regular_file(path, failed) &&
         std::filesystem::file_size(path, failed) <= kMaxLibraryBytes;
}

// Material colours from the OBJ's own material libraries (diffuse colour); a library that is
// missing, unreadable or not a plain file gives none, and those faces are drawn grey.
std::vector<uint32_t> MaterialColors(const std::string& obj_path, const ObjMaterials& materials) {
  std::map<std::string, uint32_t> by_name;
  for (const LibraryName& library : LibraryNames(materials.libraries, obj_path)) {
    const std::string path =
        library.path.front() == '/' ? library.path : DirectoryOf(obj_path) + library.path;
    if (!ReadableLibrary(path)) continue;
    std::ifstream in(path);
    if (!in) continue;
    std::map<std::string, int> index;
    std::vector<tinyobj::material_t> read;
    std::string warning, error;
    tinyobj::LoadMtl(&index, &read, &in, &warning, &error);
    for (const tinyobj::material_t& material : read) {
      const float rgb[3] = {material.diffuse[0], material.diffuse[1], material.diffuse[2]};
      by_name.emplace(material.name, PackedOpaqueColor(rgb));
    }
  }
  std::vector<uint32_t> colors;
  for (const std::string& name : materials.names) {
    auto found = by_name.find(name);
    colors.push_back(found != by_name.end() ? found->second : kPlainGrey);
  }
  return colors;
}

// "DIR/NAME-recovered.EXT", else with "-2" ... "-99" added: the first that names no file, so
// that no copy, earlier or of anyone's, is written over. Empty when all are taken.
std::string RecoveryPath(const std::string& beside, const std::string& extension) {
  std::string stem = beside;
  const size_t dot = stem.rfind('.');
  if (dot != std::string::npos && dot > stem.rfind('/') + 1) stem.resize(dot);
  for (int number = 1; number < 100; ++number) {
    const std::string path = stem + "-recovered" +
                             (number > 1 ? "-" + std::to_string(number) : std::string()) +
                             extension;
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 && errno == ENOENT) return path;
  }
  return std::string();
}

std::unique_ptr<standin::Object> CopyOf(const standin::Object* object) {
  return object != nullptr ? std::make_unique<standin::Object>(*object) : nullptr;
}

// The change of a cut rides on the event's answer, so that the page needs no second request.
constexpr size_t kMaxInlinePatchBytes = size_t{4} << 20;

std::string Base64(const std::string& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t left = bytes.size() - i;
    uint32_t chunk = static_cast<uint8_t>(bytes[i]) << 16;
    if (left > 1) chunk |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    if (left > 2) chunk |= static_cast<uint8_t>(bytes[i + 2]);
    out += kDigits[(chunk >> 18) & 63];
    out += kDigits[(chunk >> 12) & 63];
    out += left > 1 ? kDigits[(chunk >> 6) & 63] : '=';
    out += left > 2 ? kDigits[chunk & 63] : '=';
  }
  return out;
}

// Where the host's projection puts a guide's world point. The knife's ends are made a hair in
// front of the eye (screen depth 1e-4), short of a perspective scene's near plane, where its
// projection answers "behind the camera": the pixel is then read along the same ray from the
// eye, at the depth of the view's centre, which a pinhole projects to the same pixel.
Point3 GuidePixel(const TabView& tab, Point3 world) {
  const standin::Scene& scene = tab.scene;
  const Point3 screen = scene.Project(world);
  if (!scene.perspective() || screen.x != standin::kBehindCamera) return screen;
  const Point3 eye = scene.Unproject({scene.width() / 2.0f, scene.height() / 2.0f, 0.0f});
  const double ray[3] = {double{world.x} - eye.x, double{world.y} - eye.y, double{world.z} - eye.z};
  const double length = std::sqrt(ray[0] * ray[0] + ray[1] * ray[1] + ray[2] * ray[2]);
  const double depth = scene.Project(tab.camera.center).z;
  if (!(length > 0.0) || !std::isfinite(depth)) return screen;
  const double reach = depth / length;
  return scene.Project({static_cast<float>(eye.x + ray[0] * reach),
                        static_cast<float>(eye.y + ray[1] * reach),
                        static_cast<float>(eye.z + ray[2] * reach)});
}

// The guides in the tab's pixels, where the host projects their points: the page draws them
// there, so that the overlay shows what the host shows.
json GuidesJson(const std::vector<GuideShape>& shapes, const TabView& tab) {
  auto bounded = [](float v) {
    return std::isfinite(v) ? std::fmax(-kMaxGuidePixel, std::fmin(kMaxGuidePixel, v))
                            : -kMaxGuidePixel;
  };
  json guides = json::array();
  for (const GuideShape& shape : shapes) {
    json pixels = json::array();
    for (const Point3& p : shape.world_points) {
      const Point3 screen = GuidePixel(tab, p);
      pixels.push_back({bounded(screen.x), bounded(screen.y)});
    }
    guides.push_back({{"visibility", shape.visibility},
                      {"color", {shape.color[0], shape.color[1], shape.color[2]}},
                      {"color_enabled", shape.color_enabled},
                      {"pixels", pixels},
                      {"faces", shape.faces}});
  }
  return guides;
}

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

ViewSession::ViewSession() : tabs_(kMaxTabs), history_(kMaxUndoSteps, kMaxUndoBytes) {}

void ViewSession::Close() {
  if (plugin_ == nullptr) return;
  plugin_->Activate(document_, kDeactivated);
  plugin_->Exit();
  plugin_ = nullptr;
}

bool ViewSession::Load(const ViewFiles& files, std::string& error) {
  files_ = files;
  // Taken before the read: a change that lands while it runs is one since it was read.
  if (!files.output_path.empty()) output_stamp_ = StampOf(files.output_path);
  // A Save that could not write is said at the start, not after the first cut.
  if (!files.output_path.empty()) {
    PendingFile probe;
    if (!probe.Begin(files.output_path, error)) return false;
  }
  plugin_ = LoadMeshWithPlugin(files.input_path, files.plugin_path, document_, mesh_file_, error);
  if (plugin_ == nullptr) return false;
  if (mesh_file_.format == MeshFormat::kObj) {
    mesh_file_.material_colors = MaterialColors(files.input_path, mesh_file_.materials);
  }
  material_colors_ = mesh_file_.material_colors;
  shift_jis_ = NamesInShiftJis(mesh_file_);
  for (int32_t i = 0; i < document_.ObjectCount(); ++i) {
    baseline_.push_back(CopyOf(document_.GetObject(i)));
  }
  plugin_->OpenDocument(document_);
  plugin_->Activate(document_, kActivated);
  Redraw(Tab(std::string()));
  return true;
}

TabView& ViewSession::Tab(const std::string& client) {
  return tabs_.For(client, document_, gesture_owner_);
}

void ViewSession::Redraw(TabView& tab) {
  const DocumentVertex hover = DrawFindingHover(*plugin_, document_, tab.scene);
  drawn_ = GuidesDrawn();
  // What `kerfmark cut` says after such a press, said before it.
  hover_note_ = PressNote(document_, tab.scene, tab.far_has_larger_depth, hover, kNoDocumentVertex,
                          "a press here picks");
}

void ViewSession::ResetTool(TabView& tab) {
  standin::TheHost().ForgetRecords();
  // Deactivating the tool ends any gesture it holds; the modeller does so when a view loses
  // the mouse mid-drag.
  plugin_->Activate(document_, kDeactivated);
  plugin_->Activate(document_, kActivated);
  gesture_owner_.clear();
  snapped_ = false;
  Redraw(tab);
}

PageAnswer ViewSession::Answer(const std::string& client) {
  PageAnswer answer;
  answer.body = {{"guides", GuidesJson(drawn_, Tab(client))}, {"status", Status()}};
  if (GestureOpen() && gesture_owner_ == client && snapped_) {
    answer.body["snap_target"] = {snap_target_.x, snap_target_.y};
  }
  return answer;
}

// Why the event cannot be played now, or status 200; reset is set when a gesture left behind
// by a silent tab is to be given up first.
PageAnswer ViewSession::RefuseEvent(const PagePointer& event, bool& reset) {
  reset = false;
  if (event.client.empty() || event.client.size() > kMaxClientBytes) {
    return Refuse(400, "bad client id");
  }
  // Compared both ways: std::abs of INT32_MIN overflows and would pass.
  auto on_screen = [](int32_t pixel) { return pixel >= -kMaxPixel && pixel <= kMaxPixel; };
  if (!on_screen(event.x) || !on_screen(event.y) || (event.buttons & ~kButtonBits) != 0) {
    return Refuse(400, "position or buttons out of range");
  }
  const bool press = event.kind == "press", drag = event.kind == "drag";
  const bool release = event.kind == "release", move = event.kind == "move";
  if (!press && !drag && !release && !move) return Refuse(400, "unknown event kind");
  auto last = last_sequence_.find(event.client);
  if (last != last_sequence_.end() && event.sequence <= last->second) {
    return Refuse(409, "event out of order");
  }
  const bool owner = GestureOpen() && gesture_owner_ == event.client;
  const bool owner_gone = std::chrono::steady_clock::now() - owner_seen_ >= kOwnerTimeout;
  if (press && GestureOpen()) {
    if (!owner && !owner_gone) return Refuse(409, "another tab holds a gesture");
    reset = true;  // a gesture whose release never came
  } else if ((drag || release) && !owner) {
    return Refuse(409, "no gesture in progress for this tab");
  } else if (move && GestureOpen()) {
    if (owner || !owner_gone) return Refuse(409, "a gesture is in progress");
    reset = true;
  }
  return PageAnswer{};
}

void ViewSession::PlayEvent(const PagePointer& event, standin::Scene& scene) {
  standin::HostState& host = standin::TheHost();
  // The session reads the host's counts, never its records of earlier events.
  host.ForgetRecords();
  const int32_t repaints = host.scene_repaint_count;
  if (event.kind == "move") plugin_->Move(document_, scene, event.x, event.y, event.buttons);
  if (event.kind == "press") {
    // The cut's summary and report compare with the document as the press found it, seen
    // through the scene it is made in (the tab's camera cannot move until the release).
    before_gesture_ = TakeSnapshot(document_, scene);
    // The cut's step in the history is told from the same document.
    SettleBaseline();
    plugin_->Press(document_, scene, event.x, event.y, event.buttons);
    // The press asks for a redraw only when it found its vertex.
    press_missed_ = host.scene_repaint_count == repaints;
    gesture_owner_ = event.client;
    snapped_ = false;
    weldable_ = false;
    replay_gesture_.press_x = event.x;
    replay_gesture_.press_y = event.y;
  }
  if (event.kind == "drag") plugin_->Drag(document_, scene, event.x, event.y, event.buttons);
  // The knife as the plug-in last drew it, before the release redraws the view.
  if (event.kind == "release") {
    cut_has_knife_ = false;
    if (const Point3* knife = KnifeOf(drawn_)) {
      cut_knife_ = {knife[0], knife[1]};
      cut_has_knife_ = true;
    }
    // What the file held beside the host follows the faces the cut made.
    release_edits_ =
        ReleaseRecordingEdits(*plugin_, document_, scene, event.x, event.y, event.buttons);
    CarryExtras(before_gesture_, document_, release_edits_, mesh_file_.materials);
    gesture_owner_.clear();
    snapped_ = false;
  }
}

PageAnswer ViewSession::Pointer(const PagePointer& event) {
  bool reset = false;
  PageAnswer refused = RefuseEvent(event, reset);
  if (refused.status != 200) return refused;
  TabView& tab = Tab(event.client);
  if (tab.view_unknown) {
    PageAnswer unknown = Refuse(409, "the server let this tab's view go: send it again");
    unknown.body["view_unknown"] = true;
    return unknown;
  }
  if (reset) ResetTool(tab);
  if (last_sequence_.size() > 1024 && last_sequence_.count(event.client) == 0) {
    last_sequence_.clear();
  }
  last_sequence_[event.client] = event.sequence;

  standin::HostState& host = standin::TheHost();
  const int32_t repaints = host.scene_repaint_count + host.full_repaint_count;
  const int32_t edits = host.edit_done_count;
  const bool snapped = snapped_;  // the release forgets it
  // The plug-in's own share of the answer: its event handlers and its drawing.
  using Clock = std::chrono::steady_clock;
  Clock::duration plugin{};
  const auto timed = [&plugin](auto&& call) {
    const Clock::time_point started = Clock::now();
    call();
    plugin += Clock::now() - started;
  };
  timed([&] { PlayEvent(event, tab.scene); });
  owner_seen_ = std::chrono::steady_clock::now();
  // The modeller answers the plug-in's requests once the event is handled: an edit notice
  // records the edit, a repaint draws the view, which asks the plug-in for its guides again.
  const bool edited = host.edit_done_count != edits;
  if (edited) AfterEdit();
  if (event.kind == "release") {
    // What `kerfmark cut` prints for the same gesture: its summary line and its report.
    const CutSummary summary = SummarizeCut(before_gesture_, document_);
    summary_ = SummaryLine(summary);
    gesture_.press_picked_vertex = !press_missed_;
    gesture_.knife = cut_has_knife_ ? cut_knife_.data() : nullptr;
    gesture_.snapped = snapped;
    report_ =
        CutOutcomeText(summary, InspectCut(before_gesture_, document_, &tab.scene, gesture_.knife),
                       false, document_, tab.scene, gesture_);
    weldable_ = edited;
    cut_scene_ = tab.scene;
    NoteReplay(event, tab.camera, snapped);
    // The button is up where the pointer is: the plug-in's point follows it from there, as after
    // the host's next mouse move, rather than staying on the press vertex.
    timed([&] {
      plugin_->Move(document_, tab.scene, event.x, event.y, event.buttons & ~standin::kLeftButton);
    });
    if (edited) cut_box_ = CutBox(before_gesture_, document_);
  }
  if (host.scene_repaint_count + host.full_repaint_count != repaints) {
    timed([&] { Redraw(tab); });
    // The pointer's move to the press made the same pick: the yellow point is on it.
    if (event.kind == "press") gesture_.press_vertex = hover_vertex_;
    // A snapping drag redraws only when it found its vertex: the knife's end is on it.
    const Point3* knife = KnifeOf(drawn_);
    if (event.kind == "drag" && (event.buttons & kSnapBits) != 0 && knife != nullptr) {
      snapped_ = true;
      snap_target_ = tab.scene.Project(knife[1]);
    }
  }
  PageAnswer answer = Answer(event.client);
  answer.body["plugin_ms"] = std::chrono::duration<double, std::milli>(plugin).count();
  // A tab with a socket open takes the change from the push that follows, as binary.
  if (edited && !last_patch_.empty() && event.patch_pushed) {
    answer.body["patch_pushed"] = true;
  } else if (edited && !last_patch_.empty() && last_patch_.size() <= kMaxInlinePatchBytes) {
    answer.body["patch"] = Base64(last_patch_);
  }
  return answer;
}

void ViewSession::NoteReplay(const PagePointer& release, const ViewCamera& camera, bool snapped) {
  replay_gesture_.release_x = release.x;
  replay_gesture_.release_y = release.y;
  replay_gesture_.shift = (release.buttons & standin::kShiftKey) != 0;
  replay_gesture_.snap = snapped;
  replay_gesture_.weld = false;
  replay_gesture_.current_object = document_.current_object;
  replay_gesture_.current_only = document_.options.cur_obj_only != 0;
  replay_camera_ = camera;
  replay_ = ReplayLine(files_.input_path, files_.output_path, camera, replay_gesture_);
}

void ViewSession::SettleBaseline() {
  for (int32_t slot : stale_baseline_) baseline_[slot] = CopyOf(document_.GetObject(slot));
  stale_baseline_.clear();
}

void ViewSession::AfterEdit() {
  SettleBaseline();
  UndoHistory::Step step;
  std::vector<ObjectPatch> patches;
  for (int32_t i = 0; i < document_.ObjectCount(); ++i) {
    const standin::Object* now = document_.GetObject(i);
    const standin::Object* before =
        i < static_cast<int32_t>(baseline_.size()) ? baseline_[i].get() : nullptr;
    if (now == nullptr || before == nullptr) continue;
    ObjectPatch patch;
    patch.object = i;
    patch.from_scratch = false;
    patch.vertex_from = before->VertexCount();
    patch.slot_from = before->FaceCount();
    // A cut appends vertices and faces and empties slots; anything else is sent whole.
    bool shrank =
        now->VertexCount() < before->VertexCount() || now->FaceCount() < before->FaceCount();
    bool changed = shrank || now->VertexCount() != before->VertexCount() ||
                   now->FaceCount() != before->FaceCount();
    for (int32_t f = 0; !shrank && f < before->FaceCount(); ++f) {
      const int32_t was = before->FacePointCount(f), is = now->FacePointCount(f);
      if (was == is) continue;
      changed = true;
      if (is == 0) {
        patch.removed_slots.push_back(f);
      } else {
        shrank = true;
      }
    }
    if (!changed) continue;
    if (shrank) patch = ObjectPatch{i, true, 0, 0, {}};
    patches.push_back(std::move(patch));
    step.bytes += UndoHistory::BytesOf(*before);
    step.objects.emplace_back(i, std::move(baseline_[i]));
    stale_baseline_.push_back(i);
  }
  if (step.objects.empty()) return;
  history_.Record(std::move(step));
  ++revision_;
  saved_note_.clear();
  last_patch_ = EncodeMesh(document_, patches, true, revision_, material_colors_, SmoothNormals());
}

// Shown or hidden is the host's state of the object, saved with it, but no step of the undo
// history: the page takes the object afresh.
void ViewSession::SetShown(int32_t slot, bool shown) {
  standin::Object* object = document_.GetObject(slot);
  if ((object->visible != 0) == shown) return;
  object->visible = shown ? 1 : 0;
  SettleBaseline();
  if (baseline_[slot] != nullptr) baseline_[slot]->visible = object->visible;
  ++revision_;
  saved_note_.clear();
  weldable_ = false;
  last_patch_ = EncodeMesh(document_, {ObjectPatch{slot, true, 0, 0, {}}}, true, revision_,
                           material_colors_, SmoothNormals());
  tabs_.ReframeAll(document_);
}

void ViewSession::RestoreFrom(UndoHistory::Step& step, const standin::Scene& scene) {
  SettleBaseline();
  const MeshSnapshot before = TakeSnapshot(document_, scene);
  step.bytes = 0;
  for (auto& [slot, copy] : step.objects) {
    standin::Object* object = document_.GetObject(slot);
    if (object == nullptr || copy == nullptr) continue;
    const int32_t visible = object->visible;  // not part of the history
    std::swap(*object, *copy);                // the step now holds the state it replaced
    object->visible = visible;
    step.bytes += UndoHistory::BytesOf(*copy);
    stale_baseline_.push_back(slot);
  }
  summary_ = SummaryLine(SummarizeCut(before, document_));
  report_.clear();  // it told of the cut, not of the mesh now shown
  replay_.clear();
  cut_box_ = WorldBox{};
  saved_note_.clear();
  weldable_ = false;
  ++revision_;
  last_patch_.clear();
}

PageAnswer ViewSession::Travel(HistoryWay way, const std::string& client) {
  const bool back = way == HistoryWay::kUndo;
  if (GestureOpen()) return Refuse(409, "a gesture is in progress");
  if (!(back ? history_.CanUndo() : history_.CanRedo())) {
    return Refuse(409, back ? "nothing to undo" : "nothing to redo");
  }
  UndoHistory::Step step = back ? history_.TakeUndo() : history_.TakeRedo();
  TabView& tab = Tab(client);
  RestoreFrom(step, tab.scene);
  summary_ = (back ? "undo: " : "redo: ") + summary_;
  if (back) {
    history_.PushRedo(std::move(step));
  } else {
    history_.PushUndo(std::move(step));
  }
  ResetTool(tab);  // the hover vertex may be gone
  return Answer(client);
}

PageAnswer ViewSession::Undo(const std::string& client) {
  return Travel(HistoryWay::kUndo, client);
}

PageAnswer ViewSession::Redo(const std::string& client) {
  return Travel(HistoryWay::kRedo, client);
}

PageAnswer ViewSession::Weld(const std::string& client) {
  if (GestureOpen()) return Refuse(409, "a gesture is in progress");
  if (!weldable_) return Refuse(409, "weld follows a cut: cut first");
  const CutReport report =
      InspectAndWeld(before_gesture_, document_, cut_scene_, gesture_.knife, true, release_edits_);
  // The weld moves the new faces' corners and adds pieces: what they carry is worked out again.
  CarryExtras(before_gesture_, document_, release_edits_, mesh_file_.materials);
  const CutSummary summary = SummarizeCut(before_gesture_, document_);
  summary_ = SummaryLine(summary);
  report_ = CutOutcomeText(summary, report, true, document_, cut_scene_, gesture_);
  weldable_ = false;
  replay_gesture_.weld = true;
  replay_ = ReplayLine(files_.input_path, files_.output_path, replay_camera_, replay_gesture_);
  AfterEdit();
  ResetTool(Tab(client));  // the hover vertex may be gone
  return Answer(client);
}

PageAnswer ViewSession::Save(const std::string& client, bool replace_changed) {
  if (files_.output_path.empty()) return Refuse(409, "no output file: start with -o OUT.obj");
  if (!replace_changed && StampOf(files_.output_path) != output_stamp_) {
    PageAnswer refused = Refuse(409, files_.output_path +
                                         " was changed by another program since it was read or "
                                         "last saved: not saved");
    refused.body["conflict"] = true;
    return refused;
  }
  std::string text, library_text, error;
  if (!MeshText(OutputFormatOf(files_.output_path), files_.output_path, text, error,
                &library_text)) {
    return Refuse(409, error);
  }
  // An OBJ saved from a document takes its materials' looks in a library beside it, as the
  // command writes one; both files are whole before either replaces anything.
  const std::string library_path = MaterialLibraryPath(files_.output_path);
  if (!library_text.empty() && SameFile(library_path, files_.input_path)) {
    return Refuse(409, library_path +
                           ": the material library beside the output would replace "
                           "the input: not saved");
  }
  PendingFile file, library_file;
  if (!file.Write(files_.output_path, text, error) ||
      (!library_text.empty() && !library_file.Write(library_path, library_text, error)) ||
      !(library_text.empty() ? file.Commit(error)
                             : CommitTogether({&file, &library_file}, error))) {
    return Refuse(500, error);
  }
  output_stamp_ = StampOf(files_.output_path);
  saved_note_ =
      "saved " + files_.output_path + (library_text.empty() ? "" : " and " + library_path);
  saved_revision_ = revision_;
  return Answer(client);
}

bool ViewSession::WriteRecovery(std::string& path, std::string& error) const {
  const std::string& beside = files_.output_path.empty() ? files_.input_path : files_.output_path;
  const MeshFormat format =
      files_.output_path.empty() ? DownloadFormat() : OutputFormatOf(files_.output_path);
  std::string text;
  if (!MeshText(format, beside, text, error)) return false;
  path = RecoveryPath(beside, format == MeshFormat::kMqo ? ".mqo" : ".obj");
  if (path.empty()) {
    error = "no free name for a recovery copy beside " + beside;
    return false;
  }
  PendingFile file;
  return file.Write(path, text, error) && file.Commit(error);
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

CornerNormalSource ViewSession::SmoothNormals() const {
  return [this](const standin::Object& object, int32_t slot, int32_t from) {
    std::vector<Point3> normals = CornerNormals(object, ShadingOf(mesh_file_, slot), from);
    // All flat: the page takes the faces' own.
    for (const Point3& n : normals) {
      if (std::isfinite(n.x)) return normals;
    }
    return std::vector<Point3>();
  };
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

std::array<int64_t, 4> ViewSession::ChangeMark() const {
  return {revision_, document_.current_object, document_.options.cur_obj_only, saved_revision_};
}

std::array<int64_t, 3> ViewSession::DocumentMark() const {
  return {revision_, document_.current_object, document_.options.cur_obj_only};
}

template <typename Make>
std::shared_ptr<const std::string> ViewSession::Share(SharedText& shared, Make make) const {
  std::shared_ptr<const std::string> text = shared.text.lock();
  if (text == nullptr || shared.made != DocumentMark()) {
    text = std::make_shared<const std::string>(make());
    shared = SharedText{DocumentMark(), text};
  }
  return text;
}

std::shared_ptr<const std::string> ViewSession::SharedMesh(int64_t since) const {
  if (since == revision_ - 1 && !last_patch_.empty()) {
    return Share(patch_, [this] { return last_patch_; });
  }
  return Share(whole_mesh_, [this] {
    return EncodeMesh(document_, WholeDocument(document_), false, revision_, material_colors_,
                      SmoothNormals());
  });
}

bool ViewSession::MeshText(MeshFormat format, const std::string& output_path, std::string& text,
                           std::string& error, std::string* library_text) const {
  MeshWriteReport report;
  text.clear();
  std::vector<std::string> libraries =
      LibrariesFrom(mesh_file_.materials.libraries, files_.input_path, output_path);
  MaterialCarry carry;
  if (library_text != nullptr) {
    carry =
        CarryMaterials(output_path, files_.input_path, mesh_file_, false, libraries, *library_text);
  }
  return WriteMeshFile(
      document_, mesh_file_, format, report,
      [&text](const char* data, size_t size) {
        text.append(data, size);
        return true;
      },
      error, 0, &libraries, &carry);
}

MeshFormat ViewSession::DownloadFormat() const {
  std::string error;
  return mesh_file_.format == MeshFormat::kMqo && CheckMqoOver(document_, mesh_file_.kept, error)
             ? MeshFormat::kMqo
             : MeshFormat::kObj;
}

std::shared_ptr<const std::string> ViewSession::SharedObjText() const {
  return Share(download_, [this] {
    // Handed to the browser, which puts it where it will: the libraries are named as they lie.
    std::string text, error;
    MeshText(DownloadFormat(), std::string(), text, error);
    return text;
  });
}

std::string ViewSession::DownloadName() const {
  std::string name = files_.input_path.substr(files_.input_path.rfind('/') + 1);
  if (name.size() > 4 &&
      (OutputFormatOf(name) == MeshFormat::kMqo || name.compare(name.size() - 4, 4, ".obj") == 0)) {
    name.resize(name.size() - 4);
  }
  std::string safe;
  for (char c : name)
    safe += (isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
  return (safe.empty() ? std::string("mesh") : safe) +
         (DownloadFormat() == MeshFormat::kMqo ? "-cut.mqo" : "-cut.obj");
}

bool ViewSession::ProjectVertex(const std::string& client, int32_t object, int32_t vertex,
                                Point3& screen) {
  const standin::Object* found = document_.GetObject(object);
  if (found == nullptr || vertex < 0 || vertex >= found->VertexCount()) return false;
  screen = Tab(client).scene.Project(found->Vertex(vertex));
  return true;
}
