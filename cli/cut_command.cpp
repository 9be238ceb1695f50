#include "cli/cut_command.h"

#include <algorithm>

#include "cli/atomic_file.h"
#include "cli/cut_summary.h"
#include "cli/gesture.h"
#include "cli/gesture_player.h"
#include "cli/mesh_snapshot.h"
#include "cli/obj_reader.h"
#include "cli/obj_writer.h"
#include "cli/object_lookup.h"
#include "cli/options.h"
#include "cli/plugin_module.h"
#include "cli/svg_picture.h"
#include "cli/view_framing.h"
#include "host/host_state.h"
#include "host/session.h"

namespace {

int Fail(std::ostream& err, const std::string& message) {
  err << "kerfmark: " << message << "\n";
  return kExitError;
}

int Cut(const CutOptions& options, std::ostream& out, std::ostream& err) {
  standin::TheHost().Reset();
  standin::Document document;
  ObjMaterials materials;
  std::string error;
  if (!ReadObj(options.input_path, document, materials, error)) return Fail(err, error);

  if (!options.current.empty()) {
    int32_t current = FindObject(document, options.current);
    if (current < 0) {
      return Fail(err, "--current: " + options.input_path + " has no object '" + options.current +
                           "'");
    }
    document.current_object = current;
  }
  document.options.cur_obj_only = options.current_only ? 1 : 0;

  FramedView view = FrameView(options.view, document);
  std::vector<MouseStep> steps;
  if (!BuildGesture(options.gesture, document, view.scene, steps, error)) {
    return Fail(err, options.input_path + ": " + error);
  }

  const std::string plugin_path = options.plugin_path.empty()
                                      ? standin::BesideExecutable("kerfmark.so")
                                      : options.plugin_path;
  standin::Session* session = LoadedPlugin(plugin_path, error);
  if (session == nullptr) return Fail(err, "cannot load the plug-in: " + error);

  MeshSnapshot before = TakeSnapshot(document, view.scene);
  GestureOutcome outcome = PlayGesture(*session, document, view.scene, steps);
  MeshSnapshot after = TakeSnapshot(document, view.scene);
  CutSummary summary = SummarizeCut(before, after);

  ObjWriteReport report;
  PendingFile obj_file, svg_file;
  if (!obj_file.Write(options.output_path, WriteObj(document, materials, report), error)) {
    return Fail(err, error);
  }
  if (!options.svg_path.empty()) {
    std::string before_caption = "before: " + std::to_string(before.VertexCount()) +
                                 " vertices, " + std::to_string(before.FaceCount()) + " faces";
    std::string hidden;
    for (const ObjectCopy& object : before.objects) {
      if (!object.visible) hidden += (hidden.empty() ? "" : ", ") + object.name;
    }
    if (!hidden.empty()) before_caption += "; hidden, not drawn: " + hidden;
    std::string after_caption = "after: " + SummaryLine(summary);
    std::string picture =
        DrawCutPicture(before, after, view, outcome.guides, before_caption, after_caption);
    if (!svg_file.Write(options.svg_path, picture, error)) return Fail(err, error);
  }
  // Both outputs are whole before either replaces anything.
  if (!obj_file.Commit(error)) return Fail(err, error);
  if (!options.svg_path.empty() && !svg_file.Commit(error)) return Fail(err, error);

  if (!outcome.press_picked_vertex) {
    const MouseStep& press = *std::find_if(steps.begin(), steps.end(), [](const MouseStep& step) {
      return step.action == MouseAction::kPress;
    });
    err << "kerfmark: note: the press at " << press.x << "," << press.y
        << " is not within 10 px of a vertex of a visible object\n";
  }
  if (report.mixed_color_vertices > 0) {
    err << "kerfmark: note: " << report.mixed_color_vertices
        << " vertices have corners of different colours; each was written with the colour of "
           "its first corner\n";
  }
  out << SummaryLine(summary) << "\n";
  return summary.objects_cut > 0 ? kExitCut : kExitNothingCut;
}

}  // namespace

int RunKerfmark(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  ParsedCommand command = ParseCommandLine(args);
  switch (command.kind) {
    case CommandKind::kHelp:
      out << HelpText();
      return kExitCut;
    case CommandKind::kVersion:
      out << VersionText();
      return kExitCut;
    case CommandKind::kUsageError:
      err << "kerfmark: " << command.error << "\n"
          << "Try 'kerfmark --help'.\n";
      return kExitUsage;
    case CommandKind::kCut:
      break;
  }
  return Cut(command.options, out, err);
}
