#include "cli/cut_command.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <utility>

#include "cli/options.h"
#include "cli/svg_picture.h"
#include "knife_session/cut_summary.h"
#include "knife_session/gesture.h"
#include "knife_session/knife_session.h"
#include "knife_session/mesh_snapshot.h"
#include "knife_session/name_text.h"
#include "knife_session/nothing_cut_note.h"
#include "knife_session/object_lookup.h"
#include "knife_session/press_note.h"
#include "knife_session/view_framing.h"
#include "mesh_files/atomic_file.h"
#include "mesh_files/file_identity.h"
#include "mesh_files/library_paths.h"
#include "mesh_files/material_carry.h"
#include "mesh_files/mesh_file.h"
#include "mesh_files/mtl_library.h"
#include "mesh_files/progress.h"

namespace {

bool g_keep_document_to_exit = false;

int Fail(std::ostream& err, const std::string& message) {
  err << "kerfmark: " << message << "\n";
  return kExitError;
}

int Usage(std::ostream& err, const std::string& message) {
  err << "kerfmark: " << message << "\n"
      << "Try 'kerfmark --help'.\n";
  return kExitUsage;
}

// Wall time of each stage, for --timings.
class StageClock {
 public:
  using Clock = std::chrono::steady_clock;
  // Ends the running stage and starts the named one; a null name just ends it. A name used again
  // adds to its first entry: Cut runs "snapshots" on both sides of "cut", and the two spans come
  // out as one figure.
  void Stage(const char* name) {
    // Read once, so the end of one stage is the start of the next and no time falls between them.
    const Clock::time_point now = Clock::now();
    if (name_ != nullptr) {
      const double seconds = std::chrono::duration<double>(now - start_).count();
      auto found = std::find_if(seconds_.begin(), seconds_.end(), [this](const auto& stage) {
        // Compared as text, since equal literals need not share an address.
        return std::string(stage.first) == name_;
      });
      if (found != seconds_.end()) {
        found->second += seconds;
      } else {
        seconds_.push_back({name_, seconds});
      }
    }
    // Kept as a pointer, not copied: the name must outlive the clock, as the literals passed by
    // Cut do.
    name_ = name;
    start_ = now;
  }
  // Gives 0 for a stage that has not ended, the running one included; TimingsText tests for that
  // before it divides.
  double Seconds(const std::string& name) const {
    for (const auto& stage : seconds_) {
      if (name == stage.first) return stage.second;
    }
    return 0.0;
  }
  const std::vector<std::pair<const char*, double>>& stages() const { return seconds_; }

 private:
  const char* name_ = nullptr;
  Clock::time_point start_;
  std::vector<std::pair<const char*, double>> seconds_;
};

// read_again: why the input was read again on one thread after its shares, or null.
std::string TimingsText(const StageClock& clock, uint64_t read_bytes, uint64_t written_bytes,
                        const char* read_again) {
  std::string text = "kerfmark: timings:";
  char part[96];
  double total = 0.0;
  for (const auto& stage : clock.stages()) {
    std::snprintf(part, sizeof(part), " %s %.4f s;", stage.first, stage.second);
    text += part;
    total += stage.second;
  }
  const double read = clock.Seconds("read"), write = clock.Seconds("write");
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  std::snprintf(part, sizeof(part), " total %.4f s; read %.0f MB/s; write %.0f MB/s; peak %ld kB\n",
                total, read > 0 ? read_bytes / 1e6 / read : 0.0,
                write > 0 ? written_bytes / 1e6 / write : 0.0, usage.ru_maxrss);
  text += part;
  if (read_again != nullptr) {
    text.insert(text.size() - 1, std::string("; read again on one thread: ") + read_again);
  }
  return text;
}

// The vertex --from-vertex names, once the gesture is built (so it exists); else kNoVertex.
VertexRef NamedPressVertex(const GesturePlan& plan, const standin::Document& document) {
  if (!plan.from.is_vertex) return kNoVertex;
  const int32_t object =
      plan.from.object.empty() ? document.current_object : FindObject(document, plan.from.object);
  return object >= 0 ? VertexRef{object, plan.from.vertex} : kNoVertex;
}

// The usage error when the picture would replace the input or the mesh, however their paths are
// spelled; empty when the outputs are apart.
std::string OutputClash(const CutOptions& options) {
  // With no picture there is one output and nothing to clash with; a mesh path equal to the input
  // path is not refused here.
  if (options.svg_path.empty()) return std::string();
  // Tested before the paths are compared, so that the message speaks of standard output and not of
  // a path.
  if (IsStandardOutput(options.svg_path) && IsStandardOutput(options.output_path)) {
    return "the picture and the mesh are both standard output";
  }
  if (SameFile(options.svg_path, options.output_path)) {
    return "the picture and the mesh are both '" + options.output_path + "'";
  }
  if (SameFile(options.svg_path, options.input_path)) {
    return "the picture would replace the input '" + options.input_path + "'";
  }
  return std::string();
}

// The usage error when an object the options name could be more than one; empty when none is.
std::string AmbiguousObject(const CutOptions& options, const standin::Document& document) {
  const GesturePlan& gesture = options.gesture;
  const std::string none;
  const struct {
    const char* option;
    const std::string& value;  // as given
    const std::string& object;
  } named[] = {
      {"--current", options.current, options.current},
      {"--from-vertex", gesture.from.text, gesture.from.is_vertex ? gesture.from.object : none},
      {"--to-vertex", gesture.to.text, gesture.to.is_vertex ? gesture.to.object : none},
  };
  for (const auto& name : named) {
    if (name.object.empty()) continue;
    const std::string ambiguity = MatchObject(document, name.object).ambiguity;
    if (!ambiguity.empty()) return std::string(name.option) + " " + name.value + ": " + ambiguity;
  }
  return std::string();
}

// The current object, the view and the gesture's mouse events, as the options ask.
bool PlanGesture(const CutOptions& options, standin::Document& document, FramedView& view,
                 std::vector<MouseStep>& steps, std::string& error) {
  if (!options.current.empty()) {
    int32_t current = FindObject(document, options.current);
    if (current < 0) {
      error = "--current: " + options.input_path + " has no object '" + options.current + "'";
      return false;
    }
    document.current_object = current;
  }
  document.options.cur_obj_only = options.current_only ? 1 : 0;
  ViewSetup setup = options.view;
  setup.threads = options.threads;
  view = FrameView(setup, document);
  if (!view.unframed.empty()) {
    error = options.input_path + ": " + view.unframed;
    return false;
  }
  if (!BuildGesture(options.gesture, document, view.scene, steps, error)) {
    error = options.input_path + ": " + error;
    return false;
  }
  return true;
}

// The mesh into file in the format its name asks for, finished but not committed; written_bytes
// counts what went in. Its material libraries are named from its folder (read from input_path's).
bool WriteMesh(const std::string& path, const std::string& input_path,
               const standin::Document& document, const MeshFile& mesh_file, int threads,
               std::ostream* progress, PendingFile& file, MeshWriteReport& write_report,
               uint64_t& written_bytes, std::string& library_text, std::string& error) {
  if (!file.Begin(path, error)) return false;
  ProgressLine line(progress, "writing " + path, 0);
  // Text sent to a stream lands in a folder unknown: its libraries are named absolutely.
  const bool streamed = path == "-" || path.rfind("/dev/", 0) == 0;
  std::vector<std::string> libraries =
      LibrariesFrom(mesh_file.materials.libraries, input_path, streamed ? std::string() : path);
  const MaterialCarry carry =
      CarryMaterials(path, input_path, mesh_file, streamed, libraries, library_text);
  bool appended = true;
  std::string refused;
  WriteMeshFile(
      document, mesh_file, OutputFormatOf(path), write_report,
      [&](const char* data, size_t size) {
        appended = file.Append(data, size, error);
        written_bytes += size;
        line.Update(written_bytes);
        return appended;
      },
      refused, threads, &libraries, &carry);
  if (!refused.empty()) {
    error = path + ": " + refused;
    return false;
  }
  return appended && file.Finish(error);
}

std::string CutPicture(const KnifeSession& knife, const standin::Document& document,
                       const FramedView& view, const CutSummary& summary, const MouseStep& press) {
  const MeshSnapshot& before = knife.before();
  std::string before_caption = "before: " + std::to_string(before.VertexCount()) + " vertices, " +
                               std::to_string(before.FaceCount()) + " faces";
  std::string hidden;
  for (const ObjectState& object : before.objects) {
    if (!object.visible) hidden += (hidden.empty() ? "" : ", ") + NameText(object.name, false);
  }
  if (!hidden.empty()) before_caption += "; hidden, not drawn: " + hidden;
  const std::string after_caption = "after: " + SummaryLine(summary);
  const ScreenPixel press_pixel{press.x, press.y};
  return DrawCutPicture(before, document, view, knife.guides_at_release(), before_caption,
                        after_caption, &press_pixel);
}

// A document's .mqx holds per-vertex data of plug-ins (bone weights and the like), keyed by
// vertex id, that is never touched: the note names the objects whose new vertices it has none
// for. Empty when no object gained vertices or there is no such file.
std::string CompanionNote(const std::string& input_path, const MeshFile& mesh_file,
                          const MeshSnapshot& before, const standin::Document& document) {
  const std::string& name = mesh_file.kept.include_xml;
  if (mesh_file.format != MeshFormat::kMqo || name.empty()) return std::string();
  const size_t slash = input_path.rfind('/');
  const std::string path =
      name.front() == '/'
          ? name
          : (slash == std::string::npos ? "" : input_path.substr(0, slash + 1)) + name;
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return std::string();
  std::string objects;
  for (size_t o = 0; o < before.objects.size(); ++o) {
    const standin::Object* object = document.GetObject(static_cast<int32_t>(o));
    if (object == nullptr || object->VertexCount() <= before.objects[o].vertex_count) continue;
    objects += (objects.empty() ? "'" : ", '") + NameText(object->name, false) + "'";
  }
  if (objects.empty()) return std::string();
  return name +
         " beside the document is left as it was: whatever it holds per vertex (such as "
         "bone weights) is not given to the new vertices of " +
         objects;
}

// The notes and the cut report on standard error: what the input held that is not kept, what the
// press picked, what the cut did that may surprise, and why nothing was cut.
void PrintCutNotes(std::ostream& err, const CutOptions& options, KnifeSession& knife,
                   const FramedView& view, const MouseStep& press, const CutTelling& told,
                   const MeshWriteReport& write_report) {
  const standin::Document& document = knife.document();
  const std::vector<std::string>& dropped = knife.mesh_file().materials.dropped;
  if (!dropped.empty()) {
    std::string what;
    for (const std::string& kind : dropped) what += (what.empty() ? "" : ", ") + kind;
    err << "kerfmark: note: not kept from " << options.input_path << ": " << what << "\n";
  }
  const GestureFacts& gesture = knife.gesture();
  if (!gesture.press_picked_vertex) err << PressMissedNote(document, view.scene, press.x, press.y);
  const std::string press_note =
      PressNote(document, view.scene, view.far_has_larger_depth, gesture.press_vertex,
                NamedPressVertex(options.gesture, document), "the press picked", &knife.before());
  if (!press_note.empty()) err << "kerfmark: note: " << press_note << "\n";
  const std::string not_held = NotHeldNote(write_report, OutputFormatOf(options.output_path));
  if (!not_held.empty()) err << "kerfmark: " << not_held << "\n";
  for (const std::string& library : write_report.unread_libraries) {
    err << "kerfmark: note: the material library '" << library
        << "' cannot be read: its materials are written without their colours\n";
  }
  if (write_report.obj.mixed_color_vertices > 0) {
    err << "kerfmark: note: " << write_report.obj.mixed_color_vertices
        << " vertices have corners of different colours; each was written with the colour of "
           "its first corner\n";
  }
  err << told.text;
}

// What a signal after the commit says before it ends the program: the outputs are whole.
std::string WrittenNote(const CutOptions& options) {
  auto named = [](const std::string& path) {
    return IsStandardOutput(path) ? std::string("standard output") : path;
  };
  if (options.svg_path.empty()) {
    return "kerfmark: stopped by a signal after the output was written: " +
           named(options.output_path) + "\n";
  }
  return "kerfmark: stopped by a signal after the outputs were written: " +
         named(options.output_path) + ", " + named(options.svg_path) + "\n";
}

// The files a cut writes, each finished beside its target before any is committed.
struct CutOutputs {
  PendingFile mesh, picture, library;
  MeshWriteReport write_report;
  uint64_t written_bytes = 0;
  std::string library_text;  // the material library written beside an OBJ; empty: none
};

// Writes the mesh, the library beside it and the picture, each finished but none committed.
// False, with error set, when one cannot be written or would replace the input or the picture.
bool WriteOutputs(const CutOptions& options, KnifeSession& knife, const FramedView& view,
                  const CutSummary& summary, const MouseStep& press, std::ostream* progress,
                  StageClock& clock, CutOutputs& outputs, std::ostream& err, std::string& error) {
  const standin::Document& document = knife.document();
  if (!WriteMesh(options.output_path, options.input_path, document, knife.mesh_file(),
                 options.threads, progress, outputs.mesh, outputs.write_report,
                 outputs.written_bytes, outputs.library_text, error)) {
    return false;
  }
  const std::string library_path = MaterialLibraryPath(options.output_path);
  if (!outputs.library_text.empty()) {
    const bool input = SameFile(library_path, options.input_path);
    if (input || (!options.svg_path.empty() && SameFile(library_path, options.svg_path))) {
      error = library_path + ": the material library beside the output would replace " +
              (input ? "the input" : "the picture");
      return false;
    }
    // The library is named after the output; one the user kept there is replaced, so say so.
    std::ifstream existing(library_path, std::ios::binary);
    const bool replaces =
        existing && std::string(std::istreambuf_iterator<char>(existing),
                                std::istreambuf_iterator<char>()) != outputs.library_text;
    if (!outputs.library.Write(library_path, outputs.library_text, error)) return false;
    if (replaces) err << "kerfmark: note: " << library_path << " was replaced\n";
  }
  clock.Stage("picture");
  return options.svg_path.empty() ||
         outputs.picture.Write(options.svg_path, CutPicture(knife, document, view, summary, press),
                               error);
}

// Both outputs are whole before either replaces anything.
bool CommitOutputs(const CutOptions& options, CutOutputs& outputs, std::string& error) {
  const bool svg = !options.svg_path.empty(), library = !outputs.library_text.empty();
  return svg && library ? CommitTogether({&outputs.mesh, &outputs.picture, &outputs.library}, error)
         : svg          ? CommitTogether({&outputs.mesh, &outputs.picture}, error)
         : library      ? CommitTogether({&outputs.mesh, &outputs.library}, error)
                        : outputs.mesh.Commit(error);
}

int Cut(const CutOptions& options, std::ostream& out, std::ostream& err) {
  SetSignalNote(std::string());
  const std::string clash = OutputClash(options);
  if (!clash.empty()) return Usage(err, clash);
  std::ostream* progress = ProgressWanted(2, options.quiet) ? &err : nullptr;
  StageClock clock;
  clock.Stage("read");
  auto session = std::make_unique<KnifeSession>();
  KnifeSession& knife = *session;
  standin::Document& document = knife.document();
  std::string error;
  ObjReadOptions read_options;
  read_options.threads = options.threads;
  if (!knife.Load(options.input_path, options.plugin_path, error, progress, read_options)) {
    return Fail(err, error);
  }
  struct stat input_info;
  const uint64_t read_bytes = stat(options.input_path.c_str(), &input_info) == 0
                                  ? static_cast<uint64_t>(input_info.st_size)
                                  : 0;

  const std::string ambiguous = AmbiguousObject(options, document);
  if (!ambiguous.empty()) return Usage(err, ambiguous);
  clock.Stage("view and gesture");
  FramedView view;
  std::vector<MouseStep> steps;
  if (!PlanGesture(options, document, view, steps, error)) return Fail(err, error);
  const MouseStep& press = *std::find_if(steps.begin(), steps.end(), [](const MouseStep& step) {
    return step.action == MouseAction::kPress;
  });

  // The press keeps the document as it finds it.
  clock.Stage("cut");
  knife.Open();
  for (const MouseStep& step : steps) knife.Play(step, view.scene);
  knife.Close();
  clock.Stage("snapshots");
  const CutTelling told = knife.Finish(options.weld);

  clock.Stage("write");
  CutOutputs outputs;
  if (!WriteOutputs(options, knife, view, told.summary, press, progress, clock, outputs, err,
                    error)) {
    return Fail(err, error);
  }
  clock.Stage("commit");
  if (!CommitOutputs(options, outputs, error)) return Fail(err, error);
  SetSignalNote(WrittenNote(options));
  clock.Stage(nullptr);

  PrintCutNotes(err, options, knife, view, press, told, outputs.write_report);
  const std::string companion =
      CompanionNote(options.input_path, knife.mesh_file(), knife.before(), document);
  if (!companion.empty()) err << "kerfmark: note: " << companion << "\n";
  if (options.timings) {
    err << TimingsText(clock, read_bytes, outputs.written_bytes,
                       knife.mesh_file().materials.read_again);
  }
  std::string summary_line = SummaryLine(told.summary);
  if (UsesWorldPoints(options.gesture)) summary_line += "; pixels: " + GesturePixelsText(steps);
  // Standard output may carry an output file; the summary must not run into it.
  const bool output_on_stdout =
      IsStandardOutput(options.output_path) || IsStandardOutput(options.svg_path);
  (output_on_stdout ? err : out) << summary_line << "\n";
  if (g_keep_document_to_exit) {
    // Freeing a million vertices' arrays page by page costs milliseconds the exit spends for
    // nothing; held from a static, the session is still reachable, not lost.
    static KnifeSession* kept = nullptr;
    delete kept;
    kept = session.release();
  }
  return told.summary.objects_cut > 0 ? kExitCut : kExitNothingCut;
}

}  // namespace

void KeepCutDocumentToExit() { g_keep_document_to_exit = true; }

// Parses and dispatches. Help and version return the same status as a successful cut, and a parse
// error is printed in the form Usage gives.
int RunKerfmark(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  ParsedCommand command = ParseCommandLine(args);
  switch (command.kind) {
    case CommandKind::kHelp: out << HelpText(); return kExitCut;
    case CommandKind::kVersion: out << VersionText(); return kExitCut;
    case CommandKind::kUsageError:
      err << "kerfmark: " << command.error << "\n"
          << "Try 'kerfmark --help'.\n";
      return kExitUsage;
    case CommandKind::kCut: break;
  }
  return Cut(command.options, out, err);
}
