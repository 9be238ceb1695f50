// One viewed document: the mesh in the stand-in host, the plug-in driving it, the camera, the
// undo history, and the answers the page reads. Every member runs on the host thread.
#pragma once

#include <stdint.h>

#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/document_vertex.h"
#include "cli/gesture_player.h"
#include "cli/mesh_file.h"
#include "cli/mesh_snapshot.h"
#include "host/document.h"
#include "host/scene.h"
#include "host/session.h"
#include "view/camera.h"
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
  int32_t buttons = 0;   // button_state bits
  std::string client;    // one id per tab
  int64_t sequence = 0;  // rises with every event of that tab
};

// An answer to the page: an HTTP status and a JSON body.
struct PageAnswer {
  int status = 200;
  nlohmann::json body;
};

class ViewSession {
 public:
  ViewSession();

  // Reads the mesh and its materials, loads the plug-in, opens the document in it and activates
  // the tool. False, with error set, on any failure.
  bool Load(const ViewFiles& files, std::string& error);

  // Deactivates the tool and lets the plug-in forget the document.
  void Close();

  PageAnswer Pointer(const PagePointer& event);
  // Brings the copy of the document as last edited up to date. Everything that needs it calls
  // it; the server also runs it right after answering a cut, off the page's wait.
  void SettleBaseline();
  // The tab gave up its gesture (closed, lost the pointer): the tool is reset when it held one.
  PageAnswer Leave(const std::string& client);
  // {"op": "orbit"|"pan"|"zoom"|"view"|"projection"|"frame"|"size", ...}
  PageAnswer Camera(const nlohmann::json& request);
  PageAnswer Undo();
  PageAnswer Redo();
  PageAnswer Save();

  // Camera, status and the plug-in's last guides.
  nlohmann::json State() const;
  // The mesh as the page reads it: the change since revision `since` when that is the one
  // before the current, else all of it.
  std::string Mesh(int64_t since) const;
  // The mesh as a download: in the format it was read in, else (a .mqo that cannot be written
  // over) as OBJ; DownloadName names the same format.
  std::string ObjText() const;
  std::string DownloadName() const;
  // Where vertex `vertex` of object `object` lands on screen; false when there is none.
  bool ProjectVertex(int32_t object, int32_t vertex, Point3& screen) const;

 private:
  bool GestureOpen() const { return !gesture_owner_.empty(); }
  void ResetTool();
  void Redraw();
  void Reframe();
  void AfterEdit();
  void RestoreFrom(UndoHistory::Step& step);
  nlohmann::json Status() const;

  ViewFiles files_;
  standin::Document document_;
  // The mesh as format's text; OBJ names its libraries from output_path's folder (empty: as
  // they lie).
  bool MeshText(MeshFormat format, const std::string& output_path, std::string& text,
                std::string& error) const;
  MeshFormat DownloadFormat() const;

  MeshFile mesh_file_;  // the format read, its materials and, for a .mqo, its kept bytes
  std::vector<uint32_t> material_colors_;  // packed, per material index
  standin::Session* plugin_ = nullptr;
  ViewCamera camera_;
  standin::Scene scene_;
  float depth_near_ = 0.0f, depth_far_ = 1.0f;
  bool far_has_larger_depth_ = true;  // how scene_ orders depth

  std::vector<GuideShape> drawn_;  // the plug-in's guides as last drawn
  nlohmann::json guides_ = nlohmann::json::array();
  std::string gesture_owner_;  // the tab whose left button is down; empty: none
  std::chrono::steady_clock::time_point owner_seen_;
  std::map<std::string, int64_t> last_sequence_;

  UndoHistory history_;
  std::vector<std::unique_ptr<standin::Object>> baseline_;  // the document as last edited
  std::vector<int32_t> stale_baseline_;                     // slots whose copy is still to be taken
  int64_t revision_ = 0;
  std::string last_patch_;       // revision_ - 1 -> revision_, after a cut; empty otherwise
  MeshSnapshot before_gesture_;  // the document as the last press found it
  std::string summary_;          // the last gesture's, as `kerfmark cut` prints it
  std::string report_;  // and its cut report, as `kerfmark cut` prints it on standard error
  std::string saved_note_;
  std::string hover_note_;                // the press note for the vertex under the pointer, if any
  DocumentVertex hover_;                  // the vertex under the yellow point as last drawn
  std::array<int32_t, 2> press_pixel_{};  // of the gesture's press
  bool snapped_ = false;                  // its last drag held the right button or alt
  bool dragged_ = false;                  // it has had a drag
};
