// The knife played headless, for both commands: the mesh read into the stand-in host with the
// plug-in loaded into it as the modeller loads it, the gesture played one mouse step at a time
// as the host sends it, what each step did, and, once the button is up, what the cut did (its
// summary and report, after the weld when one is asked for). Both commands read the knife's
// outcome here and nowhere else, so that they say the same of the same gesture.
#pragma once

#include <stdint.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "frame/host_interface.h"
#include "frame/vertex_ref.h"
#include "host/document.h"
#include "host/host_state.h"
#include "host/scene.h"
#include "host/session.h"
#include "knife_session/cut_outcome_text.h"
#include "knife_session/cut_report.h"
#include "knife_session/cut_summary.h"
#include "knife_session/gesture.h"
#include "knife_session/guide_shapes.h"
#include "knife_session/mesh_snapshot.h"
#include "mesh_files/mesh_file.h"
#include "mesh_files/obj_reader.h"

// What one mouse step did, as the host saw it. The pointers are the session's and last until
// its next step.
struct KnifeStep {
  bool repainted = false;              // it asked for a redraw, and the view was drawn again
  bool edited = false;                 // the plug-in told the host of an edit: it cut
  bool press_picked_vertex = false;    // a press that found a vertex: only such a press repaints
  VertexRef press_vertex = kNoVertex;  // that vertex: where the redraw put the yellow point
  VertexRef hover = kNoVertex;         // the vertex under the point as last drawn
  bool snapped = false;  // a snapping drag that found its vertex: the knife ends on it
  const std::vector<GuideShape>* guides = nullptr;  // as last drawn; never null
  const Point3* knife = nullptr;  // the knife's two world points as last drawn; null: none drawn
  const std::vector<standin::LoggedCall>* edits = nullptr;  // a release's AddFace, DeleteFace
};

// What the cut did, as `kerfmark cut` says it on standard output and standard error.
struct CutTelling {
  CutSummary summary;
  CutReport report;
  std::string text;  // the report's lines, or why nothing was cut (CutOutcomeText)
};

class KnifeSession {
 public:
  KnifeSession() = default;
  KnifeSession(const KnifeSession&) = delete;  // gesture().knife points into it
  KnifeSession& operator=(const KnifeSession&) = delete;

  // Resets the host, reads the mesh file at input_path (OBJ or .mqo) into document() and
  // mesh_file(), then loads the plug-in module at plugin_path (empty: kerfmark.so beside the
  // program). False, with error set to one line, when the file cannot be read or the module
  // cannot be loaded; the module is kept for the process (knife_session/plugin_module.h).
  // progress and read_options as for ReadMeshFile. Once only.
  bool Load(const std::string& input_path, const std::string& plugin_path, std::string& error,
            std::ostream* progress = nullptr,
            const ObjReadOptions& read_options = ObjReadOptions());
  // Opens the document in the plug-in and activates the tool; after Load.
  void Open();
  // Deactivates the tool (ending any gesture) and ends the plug-in's hold on the document.
  void Close();
  // Deactivates and activates the tool again, giving up any gesture it holds, as the modeller
  // does for a view that loses the mouse mid-drag; then draws scene.
  void ResetTool(standin::Scene& scene);

  // Sends one mouse step in scene, as the host does, and draws the view again when the step
  // asked for a repaint, as the host does once the event is handled. A press keeps the
  // document as it finds it, seen through scene: the cut is told against it.
  KnifeStep Play(const MouseStep& step, standin::Scene& scene);
  // Draws the view: the guides and the vertex under the pointer are read from the drawing.
  void Draw(standin::Scene& scene);

  // Finishes the gesture just released: what it did to the document, against the document as
  // its press found it and in the scene of its release; with weld, the cut is welded first (see
  // InspectAndWeld). What the mesh file held beside the host (normals, groups) is carried to the
  // faces the cut and the weld made.
  CutTelling Finish(bool weld);
  // Welds the gesture finished without, as Finish(true) would have, and tells it again. Only
  // once, and only before any other edit of the document; else the cut is told unwelded.
  CutTelling Weld();

  standin::Document& document() { return document_; }
  MeshFile& mesh_file() { return mesh_file_; }
  // The guides and the vertex under the pointer as the plug-in last drew them.
  const std::vector<GuideShape>& guides() const { return guides_; }
  VertexRef hover() const { return hover_; }
  // The last gesture's guides as last drawn before its release (the knife still held).
  const std::vector<GuideShape>& guides_at_release() const { return guides_at_release_; }
  // The last gesture's press, knife and snapping; its knife points into this session.
  const GestureFacts& gesture() const { return gesture_; }
  // The document as the last press found it.
  const MeshSnapshot& before() const { return before_; }

 private:
  void Press(const MouseStep& step, standin::Scene& scene, KnifeStep& did);
  void Release(const MouseStep& step, standin::Scene& scene);
  CutTelling Tell(bool weld);

  standin::Document document_;
  MeshFile mesh_file_;  // the format read, its materials and, for a .mqo, its kept bytes
  standin::Session* plugin_ = nullptr;
  int threads_ = 0;  // as read with: the press's snapshot uses as many

  std::vector<GuideShape> guides_;
  VertexRef hover_ = kNoVertex;
  // The last gesture, from its press.
  GestureFacts gesture_;
  MeshSnapshot before_;
  std::vector<GuideShape> guides_at_release_;
  std::array<Point3, 2> knife_{};  // gesture_.knife points here when the knife was drawn
  std::vector<standin::LoggedCall> release_edits_;  // the plug-in's edits, then the weld's
  standin::Scene release_scene_;
  bool weldable_ = false;  // released, not welded yet
};
