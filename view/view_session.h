// One viewed document: the knife session (the mesh in the stand-in host, the plug-in driving
// it), each tab's camera, the undo history, and the answers the page reads. Every member runs on
// the host thread. Its members are defined by job: the tabs and what every answer carries
// (view_session.cpp), loading, leaving, the object list and the state (view_session_requests.cpp),
// what the tool shows between events (view_session_tool.cpp), pointer events
// (view_session_pointer.cpp), edits and their history (view_session_history.cpp), the mesh's texts
// and files (view_session_files.cpp) and the camera (view_session_camera.cpp).
#pragma once

#include <stdint.h>

#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/document.h"
#include "host/scene.h"
#include "knife_session/knife_session.h"
#include "mesh_files/mesh_file.h"
#include "view/disk_stamp.h"
#include "view/frame_targets.h"
#include "view/mesh_patch.h"
#include "view/page_requests.h"
#include "view/replay_line.h"
#include "view/tab_views.h"
#include "view/undo_history.h"

struct ViewFiles {
  std::string input_path;
  std::string output_path;  // empty: saving is refused
  std::string plugin_path;  // empty: kerfmark.so beside the program
};

// A pointer event as the page sends it, in the scene's pixels.
struct PagePointer {
  std::string kind;  // "move", "press", "drag", "release"
  int32_t x = 0, y = 0;
  int32_t buttons = 0;        // button_state bits
  std::string client;         // one id per tab
  int64_t sequence = 0;       // rises with every event of that tab
  bool patch_pushed = false;  // the tab's socket is open: a cut's change comes down it only
};

// An answer to the page: an HTTP status and a JSON body.
struct PageAnswer {
  int status = 200;
  nlohmann::json body;
};

// A refusal: status, and the body {"error": why}.
PageAnswer Refuse(int status, const std::string& why);

class ViewSession {
 public:
  ViewSession();

  // Reads the mesh and its materials, loads the plug-in, opens the document in it and activates
  // the tool. False, with error set, on any failure.
  bool Load(const ViewFiles& files, std::string& error);

  // Deactivates the tool and lets the plug-in forget the document.
  void Close();

  // Played in the scene of the event's tab.
  PageAnswer Pointer(const PagePointer& event);
  // Brings the copy of the document as last edited up to date. Everything that needs it calls
  // it; the server also runs it right after answering a cut, off the page's wait.
  void SettleBaseline();
  // The tab gave up its gesture (closed, lost the pointer, Esc): the tool is reset when it held
  // one, as the modeller does for a view that loses the mouse.
  PageAnswer Leave(const std::string& client);
  PageAnswer Camera(const CameraRequest& request);
  // The current object and the host's "current object only" edit option.
  PageAnswer Objects(const ObjectRequest& request);
  PageAnswer Undo(const std::string& client);
  PageAnswer Redo(const std::string& client);
  // Merges the last cut's new vertices that lie on old ones, as `kerfmark cut --weld` does; one
  // more step of the undo history. Only right after a cut.
  PageAnswer Weld(const std::string& client);
  // Writes the -o file. When another program has changed it since it was read or last saved,
  // refused with 409 and "conflict" unless `replace_changed`.
  PageAnswer Save(const std::string& client, bool replace_changed = false);
  bool Unsaved() const { return revision_ != saved_revision_; }
  // The unsaved mesh beside the -o file (else beside the mesh read), in its format, under a name
  // no file has yet ("out-recovered.obj", "out-recovered-2.obj", ...). False, with error set,
  // when it cannot be written.
  bool WriteRecovery(std::string& path, std::string& error) const;

  // The tab's camera, the objects, the status and the plug-in's last guides in its pixels.
  nlohmann::json State(const std::string& client);
  // What every tab shows alike: counts, notes, the history and the save state.
  nlohmann::json Status() const;
  // Moves whenever something every tab shows changes: the mesh (cut, undo, redo, weld, shown or
  // hidden), the current object or option, or the save state.
  std::array<int64_t, 4> ChangeMark() const;
  // The mesh as the page reads it: the change since revision `since` when that is the one
  // before the current, else all of it.
  std::string Mesh(int64_t since) const { return *SharedMesh(since); }
  // The mesh as a download: in the format it was read in, else (a .mqo that cannot be written
  // over) as OBJ; DownloadName names the same format.
  std::string ObjText() const { return *SharedObjText(); }
  // The same, made once for the document as it is and shared by everyone who asks until it
  // changes or nobody holds it any more: answers waiting to be read hold one copy between them.
  std::shared_ptr<const std::string> SharedMesh(int64_t since) const;
  std::shared_ptr<const std::string> SharedObjText() const;
  std::string DownloadName() const;
  // Where vertex `vertex` of object `object` lands in the tab's view; false when there is none.
  bool ProjectVertex(const std::string& client, int32_t object, int32_t vertex, Point3& screen);

 private:
  enum class HistoryWay { kUndo, kRedo };

  bool GestureOpen() const { return !gesture_owner_.empty(); }
  TabView& Tab(const std::string& client);
  PageAnswer Answer(const std::string& client);
  PageAnswer Travel(HistoryWay way, const std::string& client);
  PageAnswer RefuseEvent(const PagePointer& event, bool& reset);
  // The answer to a pointer event, with the change its cut made.
  PageAnswer PointerAnswer(const PagePointer& event, bool edited, double plugin_ms);
  void ResetTool(TabView& tab);
  void Redraw(TabView& tab);
  // The press note for the vertex the plug-in last drew its point on.
  void NoteHover(const TabView& tab);
  void AfterEdit();
  void RestoreFrom(UndoHistory::Step& step, const standin::Scene& scene);
  void SetShown(int32_t slot, bool shown);
  // What the page shows of a cut just told: its summary and report, as `kerfmark cut` prints
  // them.
  void ShowTelling(const CutTelling& told);
  // The `kerfmark cut` line of the gesture just released in camera's view.
  void NoteReplay(const PagePointer& release, const ViewCamera& camera, bool snapped);
  // The mesh answer's smooth normals, as the file says each object is shaded.
  CornerNormalSource SmoothNormals() const;
  // Frames the camera on target's box; false when there is nothing to frame.
  bool FrameTargetBox(FrameTarget target, ViewCamera& camera) const;
  // The mesh as format's text; OBJ names its libraries from output_path's folder (empty: as
  // they lie). With library_text, the materials are carried across formats as a saved output
  // carries them, and library_text gets the library to write beside an OBJ ("" when none).
  bool MeshText(MeshFormat format, const std::string& output_path, std::string& text,
                std::string& error, std::string* library_text = nullptr) const;
  MeshFormat DownloadFormat() const;

  // A text of the document as it was at `made`, kept only while someone holds it.
  struct SharedText {
    std::array<int64_t, 3> made{-1, -1, -1};  // revision, current object, current-only option
    std::weak_ptr<const std::string> text;
  };
  std::array<int64_t, 3> DocumentMark() const;
  template <typename Make>
  std::shared_ptr<const std::string> Share(SharedText& shared, Make make) const;

  ViewFiles files_;
  KnifeSession knife_;  // the document, the file read and the plug-in, and the last gesture
  standin::Document& document_ = knife_.document();
  MeshFile& mesh_file_ = knife_.mesh_file();
  std::vector<uint32_t> material_colors_;  // packed, per material index
  bool shift_jis_ = false;                 // the file's names are in Shift-JIS
  TabViews tabs_;

  std::string gesture_owner_;  // the tab whose left button is down; empty: none
  std::chrono::steady_clock::time_point owner_seen_;
  std::map<std::string, int64_t> last_sequence_;
  bool press_missed_ = false;  // the last press found no vertex within the pick radius
  Point3 snap_target_{};       // the vertex the open gesture snapped onto, in the owner's pixels

  UndoHistory history_;
  std::vector<std::unique_ptr<standin::Object>> baseline_;  // the document as last edited
  std::vector<int32_t> stale_baseline_;                     // slots whose copy is still to be taken
  int64_t revision_ = 0;
  std::string last_patch_;  // revision_ - 1 -> revision_, after a cut; empty otherwise
  // The last cut may be welded until anything else happens.
  bool weldable_ = false;
  WorldBox cut_box_;              // what the last cut made, until undo or redo
  ReplayGesture replay_gesture_;  // the last gesture's ends and keys
  ViewCamera replay_camera_;      // and the view it was made in
  std::string replay_;            // the `kerfmark cut` line that plays it again
  std::string summary_;           // the last gesture's, as `kerfmark cut` prints it
  std::string report_;  // and its cut report, as `kerfmark cut` prints it on standard error
  std::string saved_note_;
  std::string hover_note_;      // the press note for the vertex under the pointer, if any
  int64_t saved_revision_ = 0;  // the revision last saved; the one loaded counts as saved
  DiskStamp output_stamp_;      // the -o file as read or last saved
  mutable SharedText whole_mesh_, patch_, download_;
};
