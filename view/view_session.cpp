#include "view/view_session.h"

#include <tiny_obj_loader.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "cli/atomic_file.h"
#include "cli/color_byte.h"
#include "cli/cut_report.h"
#include "cli/cut_summary.h"
#include "cli/extras_carry.h"
#include "cli/library_paths.h"
#include "cli/mesh_with_plugin.h"
#include "cli/mqo_writer.h"
#include "cli/nothing_cut_note.h"
#include "cli/press_note.h"
#include "host/host_state.h"
#include "view/mesh_patch.h"

namespace {

using nlohmann::json;

// At least 32 undo steps for a mesh of 10^5 faces; far larger meshes get fewer.
constexpr size_t kMaxUndoSteps = 64;
constexpr size_t kMaxUndoBytes = size_t{768} << 20;
// A tab silent this long while holding the button has gone: another tab may start a gesture.
constexpr std::chrono::seconds kOwnerTimeout{3};
constexpr int32_t kMaxPixel = 1 << 20;
constexpr int32_t kButtonBits = 0x3F;

PageAnswer Refuse(int status, const std::string& why) {
  PageAnswer answer;
  answer.status = status;
  answer.body = {{"error", why}};
  return answer;
}

uint32_t PackColor(const float rgb[3]) {
  uint32_t packed = 0xFF000000u;
  for (int c = 0; c < 3; ++c) packed |= NearestColorByte(rgb[c]) << (8 * c);
  return packed;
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
  for (const std::string& library : materials.libraries) {
    const std::string path = DirectoryOf(obj_path) + library;
    if (!ReadableLibrary(path)) continue;
    std::ifstream in(path);
    if (!in) continue;
    std::map<std::string, int> index;
    std::vector<tinyobj::material_t> read;
    std::string warning, error;
    tinyobj::LoadMtl(&index, &read, &in, &warning, &error);
    for (const tinyobj::material_t& material : read) {
      const float rgb[3] = {material.diffuse[0], material.diffuse[1], material.diffuse[2]};
      by_name.emplace(material.name, PackColor(rgb));
    }
  }
  std::vector<uint32_t> colors;
  for (const std::string& name : materials.names) {
    auto found = by_name.find(name);
    colors.push_back(found != by_name.end() ? found->second : kPlainGrey);
  }
  return colors;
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

json GuidesJson(const std::vector<GuideShape>& shapes) {
  json guides = json::array();
  for (const GuideShape& shape : shapes) {
    json points = json::array();
    for (const Point3& p : shape.world_points) points.push_back({p.x, p.y, p.z});
    guides.push_back({{"visibility", shape.visibility},
                      {"color", {shape.color[0], shape.color[1], shape.color[2]}},
                      {"color_enabled", shape.color_enabled},
                      {"points", points},
                      {"faces", shape.faces}});
  }
  return guides;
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

ViewSession::ViewSession() : history_(kMaxUndoSteps, kMaxUndoBytes) {}

void ViewSession::Close() {
  if (plugin_ == nullptr) return;
  plugin_->Activate(document_, kDeactivated);
  plugin_->Exit();
  plugin_ = nullptr;
}

bool ViewSession::Load(const ViewFiles& files, std::string& error) {
  files_ = files;
  plugin_ = LoadMeshWithPlugin(files.input_path, files.plugin_path, document_, mesh_file_, error);
  if (plugin_ == nullptr) return false;
  if (mesh_file_.format == MeshFormat::kObj) {
    mesh_file_.material_colors = MaterialColors(files.input_path, mesh_file_.materials);
  }
  material_colors_ = mesh_file_.material_colors;
  for (int32_t i = 0; i < document_.ObjectCount(); ++i) {
    baseline_.push_back(CopyOf(document_.GetObject(i)));
  }
  Reframe();
  plugin_->OpenDocument(document_);
  plugin_->Activate(document_, kActivated);
  Redraw();
  return true;
}

void ViewSession::Reframe() {
  const FramedView framed = SceneFor(camera_, document_);
  scene_ = framed.scene;
  far_has_larger_depth_ = framed.far_has_larger_depth;
  // The depth range of what is drawn, for the page's depth buffer.
  float low = INFINITY, high = -INFINITY;
  for (int32_t i = 0; i < document_.ObjectCount(); ++i) {
    const standin::Object* object = document_.GetObject(i);
    if (object == nullptr || !object->visible) continue;
    for (const Point3& p : object->positions) {
      const float depth = scene_.Project(p).z;
      if (!std::isfinite(depth)) continue;
      low = std::fmin(low, depth);
      high = std::fmax(high, depth);
    }
  }
  if (!(low <= high)) low = 0.0f, high = 1.0f;
  const float pad = std::fmax(1e-3f, (high - low) * 0.05f);
  depth_near_ = low - pad;
  depth_far_ = high + pad;
  if (scene_.perspective()) depth_near_ = std::fmax(depth_near_, depth_far_ * 1e-4f);
}

void ViewSession::Redraw() {
  hover_ = DrawFindingHover(*plugin_, document_, scene_);
  drawn_ = GuidesDrawn();
  guides_ = GuidesJson(drawn_);
  // What `kerfmark cut` says after such a press, said before it.
  hover_note_ = PressNote(document_, scene_, far_has_larger_depth_, hover_, kNoDocumentVertex,
                          "a press here picks");
}

void ViewSession::ResetTool() {
  // Deactivating the tool ends any gesture it holds; the modeller does so when a view loses
  // the mouse mid-drag.
  plugin_->Activate(document_, kDeactivated);
  plugin_->Activate(document_, kActivated);
  gesture_owner_.clear();
  Redraw();
}

PageAnswer ViewSession::Pointer(const PagePointer& event) {
  if (event.client.empty() || event.client.size() > 64) return Refuse(400, "bad client id");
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
  const auto now = std::chrono::steady_clock::now();
  const bool owner = GestureOpen() && gesture_owner_ == event.client;
  if (press && GestureOpen()) {
    if (!owner && now - owner_seen_ < kOwnerTimeout) {
      return Refuse(409, "another tab holds a gesture");
    }
    ResetTool();  // a gesture whose release never came
  } else if ((drag || release) && !owner) {
    return Refuse(409, "no gesture in progress for this tab");
  } else if (move && GestureOpen()) {
    if (owner || now - owner_seen_ < kOwnerTimeout) return Refuse(409, "a gesture is in progress");
    ResetTool();
  }
  if (last_sequence_.size() > 1024 && last == last_sequence_.end()) last_sequence_.clear();
  last_sequence_[event.client] = event.sequence;

  standin::HostState& host = standin::TheHost();
  const int32_t repaints = host.scene_repaint_count + host.full_repaint_count;
  const int32_t edits = host.edit_done_count;
  if (move) plugin_->Move(document_, scene_, event.x, event.y, event.buttons);
  if (press) {
    // The cut's summary and report compare with the document as the press found it, seen
    // through the scene it is made in (the camera cannot move until the release).
    before_gesture_ = TakeSnapshot(document_, scene_);
    plugin_->Press(document_, scene_, event.x, event.y, event.buttons);
    gesture_owner_ = event.client;
    press_pixel_ = {event.x, event.y};
    snapped_ = dragged_ = false;
  }
  if (drag) {
    plugin_->Drag(document_, scene_, event.x, event.y, event.buttons);
    snapped_ = (event.buttons & (standin::kRightButton | standin::kAltKey)) != 0;
    dragged_ = true;
  }
  // The knife as the plug-in last drew it, before the release redraws the view.
  std::array<Point3, 2> knife{};
  const Point3* drawn_knife = release ? KnifeOf(drawn_) : nullptr;
  if (drawn_knife != nullptr) knife = {drawn_knife[0], drawn_knife[1]};
  if (release) {
    // What the file held beside the host follows the faces the cut made.
    CarryExtras(before_gesture_, document_,
                ReleaseRecordingEdits(*plugin_, document_, scene_, event.x, event.y, event.buttons),
                mesh_file_.materials);
    gesture_owner_.clear();
  }
  owner_seen_ = now;
  // The modeller answers the plug-in's requests once the event is handled: an edit notice
  // records the edit, a repaint draws the view, which asks the plug-in for its guides again.
  if (host.edit_done_count != edits) AfterEdit();
  if (release) {
    // What `kerfmark cut` prints for the same gesture: its summary line and, as on its standard
    // error, what the press picked, then the cut report or why nothing was cut. The yellow point
    // is still on the vertex the press picked.
    const CutSummary summary = SummarizeCut(before_gesture_, document_);
    summary_ = SummaryLine(summary);
    report_.clear();
    if (!dragged_) {
      // A click is no cut: the plug-in cuts only after a drag, and there is nothing to say.
    } else if (drawn_knife == nullptr) {
      report_ = PressMissedNote(press_pixel_[0], press_pixel_[1]);
    } else {
      const std::string picked = PressNote(document_, scene_, far_has_larger_depth_, hover_,
                                           kNoDocumentVertex, "the press picked", &before_gesture_);
      if (!picked.empty()) report_ = "kerfmark: note: " + picked + "\n";
      report_ +=
          summary.objects_cut > 0
              ? CutReportText(InspectCut(before_gesture_, document_, &scene_, knife.data()), false)
              : NothingCutNote(document_, scene_, knife.data(), hover_, snapped_);
    }
  }
  if (host.scene_repaint_count + host.full_repaint_count != repaints) Redraw();
  PageAnswer answer;
  answer.body = {{"guides", guides_}, {"status", Status()}};
  if (host.edit_done_count != edits && !last_patch_.empty() &&
      last_patch_.size() <= kMaxInlinePatchBytes) {
    answer.body["patch"] = Base64(last_patch_);
  }
  return answer;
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
  last_patch_ = EncodeMesh(document_, patches, true, revision_, material_colors_);
}

void ViewSession::RestoreFrom(UndoHistory::Step& step) {
  SettleBaseline();
  const MeshSnapshot before = TakeSnapshot(document_, scene_);
  step.bytes = 0;
  for (auto& [slot, copy] : step.objects) {
    standin::Object* object = document_.GetObject(slot);
    if (object == nullptr || copy == nullptr) continue;
    std::swap(*object, *copy);  // the step now holds the state it replaced
    step.bytes += UndoHistory::BytesOf(*copy);
    stale_baseline_.push_back(slot);
  }
  summary_ = SummaryLine(SummarizeCut(before, document_));
  report_.clear();  // it told of the cut, not of the mesh now shown
  ++revision_;
  last_patch_.clear();
  ResetTool();  // the hover vertex may be gone
}

PageAnswer ViewSession::Undo() {
  if (GestureOpen()) return Refuse(409, "a gesture is in progress");
  if (!history_.CanUndo()) return Refuse(409, "nothing to undo");
  UndoHistory::Step step = history_.TakeUndo();
  RestoreFrom(step);
  summary_ = "undo: " + summary_;
  history_.PushRedo(std::move(step));
  PageAnswer answer;
  answer.body = {{"guides", guides_}, {"status", Status()}};
  return answer;
}

PageAnswer ViewSession::Redo() {
  if (GestureOpen()) return Refuse(409, "a gesture is in progress");
  if (!history_.CanRedo()) return Refuse(409, "nothing to redo");
  UndoHistory::Step step = history_.TakeRedo();
  RestoreFrom(step);
  summary_ = "redo: " + summary_;
  history_.PushUndo(std::move(step));
  PageAnswer answer;
  answer.body = {{"guides", guides_}, {"status", Status()}};
  return answer;
}

PageAnswer ViewSession::Save() {
  if (files_.output_path.empty()) return Refuse(409, "no output file: start with -o OUT.obj");
  std::string text, error;
  if (!MeshText(OutputFormatOf(files_.output_path), files_.output_path, text, error)) {
    return Refuse(409, error);
  }
  PendingFile file;
  if (!file.Write(files_.output_path, text, error) || !file.Commit(error)) {
    return Refuse(500, error);
  }
  saved_note_ = "saved " + files_.output_path;
  PageAnswer answer;
  answer.body = {{"status", Status()}};
  return answer;
}

PageAnswer ViewSession::Leave(const std::string& client) {
  last_sequence_.erase(client);
  if (GestureOpen() && gesture_owner_ == client) ResetTool();
  PageAnswer answer;
  answer.body = {{"guides", guides_}, {"status", Status()}};
  return answer;
}

PageAnswer ViewSession::Camera(const json& request) {
  if (!request.is_object() || !request.contains("op") || !request["op"].is_string()) {
    return Refuse(400, "no camera operation");
  }
  if (GestureOpen()) return Refuse(409, "a gesture is in progress");
  const std::string op = request["op"];
  auto number = [&request](const char* key, double low, double high, double& out) {
    if (!request.contains(key) || !request[key].is_number()) return false;
    out = request[key].get<double>();
    return std::isfinite(out) && out >= low && out <= high;
  };
  double a = 0.0, b = 0.0;
  if (op == "orbit" || op == "pan") {
    if (!number("dx", -1e5, 1e5, a) || !number("dy", -1e5, 1e5, b)) {
      return Refuse(400, "dx and dy are needed");
    }
    if (op == "orbit") Orbit(camera_, static_cast<float>(a), static_cast<float>(b));
    if (op == "pan") Pan(camera_, scene_, static_cast<float>(a), static_cast<float>(b));
  } else if (op == "zoom") {
    if (!number("steps", -100, 100, a)) return Refuse(400, "steps is needed");
    Zoom(camera_, static_cast<float>(a));
  } else if (op == "view") {
    if (!request.contains("name") || !request["name"].is_string() ||
        !SetNamedView(camera_, request["name"].get<std::string>())) {
      return Refuse(400, "unknown view");
    }
    camera_.frame_next = true;
  } else if (op == "projection") {
    if (!request.contains("perspective") || !request["perspective"].is_boolean()) {
      return Refuse(400, "perspective is needed");
    }
    camera_.perspective = request["perspective"].get<bool>();
    camera_.frame_next = true;
  } else if (op == "frame") {
    camera_.frame_next = true;
  } else if (op == "size") {
    if (!number("width", 16, 8192, a) || !number("height", 16, 8192, b)) {
      return Refuse(400, "width and height 16..8192 are needed");
    }
    if (request.contains("frame") && !request["frame"].is_boolean()) {
      return Refuse(400, "frame is true or false");
    }
    camera_.width = static_cast<int32_t>(a);
    camera_.height = static_cast<int32_t>(b);
    camera_.frame_next = request.value("frame", false);
  } else {
    return Refuse(400, "unknown camera operation");
  }
  Reframe();
  // The plug-in projects through the new scene from the next event; its hover point is a world
  // position and stays right, so the view is only redrawn.
  Redraw();
  PageAnswer answer;
  answer.body = State();
  return answer;
}

json ViewSession::Status() const {
  return {{"vertices", Vertices(document_)},
          {"faces", LiveFaces(document_)},
          {"summary", summary_},
          {"report", report_},
          {"hover", hover_note_},
          {"saved", saved_note_},
          {"undo", history_.UndoCount()},
          {"redo", history_.RedoCount()},
          {"revision", revision_},
          {"can_save", !files_.output_path.empty()}};
}

json ViewSession::State() const {
  const std::array<double, 16> matrix = ClipMatrix(scene_, depth_near_, depth_far_);
  return {{"camera",
           {{"matrix", matrix},
            {"width", scene_.width()},
            {"height", scene_.height()},
            {"perspective", camera_.perspective},
            {"view", camera_.named}}},
          {"guides", guides_},
          {"status", Status()},
          {"file", DownloadName()}};
}

std::string ViewSession::Mesh(int64_t since) const {
  if (since == revision_ - 1 && !last_patch_.empty()) return last_patch_;
  return EncodeMesh(document_, WholeDocument(document_), false, revision_, material_colors_);
}

bool ViewSession::MeshText(MeshFormat format, const std::string& output_path, std::string& text,
                           std::string& error) const {
  MeshWriteReport report;
  text.clear();
  const std::vector<std::string> libraries =
      LibrariesFrom(mesh_file_.materials.libraries, files_.input_path, output_path);
  return WriteMeshFile(
      document_, mesh_file_, format, report,
      [&text](const char* data, size_t size) {
        text.append(data, size);
        return true;
      },
      error, 0, &libraries);
}

MeshFormat ViewSession::DownloadFormat() const {
  std::string error;
  return mesh_file_.format == MeshFormat::kMqo && CheckMqoOver(document_, mesh_file_.kept, error)
             ? MeshFormat::kMqo
             : MeshFormat::kObj;
}

std::string ViewSession::ObjText() const {
  // Handed to the browser, which puts it where it will: the libraries are named as they lie.
  std::string text, error;
  MeshText(DownloadFormat(), std::string(), text, error);
  return text;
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

bool ViewSession::ProjectVertex(int32_t object, int32_t vertex, Point3& screen) const {
  const standin::Object* found = document_.GetObject(object);
  if (found == nullptr || vertex < 0 || vertex >= found->VertexCount()) return false;
  screen = scene_.Project(found->Vertex(vertex));
  return true;
}
