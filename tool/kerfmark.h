// Kerfmark: the knife command and the plug-in's single object.
//
// Press on a vertex, drag, release: every visible edge the screen segment crosses is cut. Between
// host events the object holds the tool state below and nothing else.
#pragma once

#include "frame/pick_radius.h"
#include "frame/plugin_classes.h"
#include "frame/vertex_ref.h"
#include "tool/vertex_projection.h"

constexpr uint32_t kKerfmarkProductId = 0x4B52464Du;  // "KRFM"
constexpr uint32_t kKerfmarkPluginId = 0x4B4E4946u;   // "KNIF"

class Kerfmark : public MQCommandPlugin {
 public:
  // Tool state, in this order.
  DocumentRef document = nullptr;  // from the last document-opened event; null after event 2
  bool active = false;             // while the host has the tool active (state 1)
  bool snapped = false;            // once this gesture's end snapped to a vertex
  bool moved = false;              // once a drag of this gesture set end_point
  VertexRef hover;                 // vertex under the pointer, drawn as the guide point
  VertexRef start;                 // the gesture's start vertex; set while a gesture runs
  VertexRef end;                   // vertex the end point last snapped to
  ScreenPoint start_point;         // screen position of the start vertex at the press
  ScreenPoint end_point;           // screen position of the gesture's end
  int32_t press_x = 0;             // cursor position of the press, pixels
  int32_t press_y = 0;

  Kerfmark() : start_point{0.0f, 0.0f}, end_point{0.0f, 0.0f} {}

  // Identity.
  void GetPlugInID(uint32_t* product, uint32_t* id) override;
  const char* GetPlugInName() override;
  int32_t GetPlugInType() override;
  const char* EnumString() override;

  // Lifecycle.
  int32_t HandleEvent1() override;
  void HandleEvent2() override;
  int32_t HandleActivate(DocumentRef document, int32_t state) override;
  void HandleDocumentOpened(DocumentRef document, const void* filename,
                            ElementRecord* element) override;

  // Gesture and guides.
  int32_t HandleLeftPress(DocumentRef document, SceneRef scene, MouseState* mouse) override;
  int32_t HandleLeftDrag(DocumentRef document, SceneRef scene, MouseState* mouse) override;
  int32_t HandleLeftRelease(DocumentRef document, SceneRef scene, MouseState* mouse) override;
  int32_t HandlePointerMove(DocumentRef document, SceneRef scene, MouseState* mouse) override;
  void HandleDraw(DocumentRef document, SceneRef scene, int32_t width, int32_t height) override;

  // The vertex of the kept document nearest to (x, y) within radius, never the gesture's start
  // vertex; kNoVertex when none qualifies or no document is kept.
  VertexRef PickVertex(SceneRef scene, float radius, bool cur_obj_only, int32_t x, int32_t y);

  // Fetches the edit options, then picks within kPickRadius of the mouse position.
  VertexRef PickUnderCursor(SceneRef scene, const MouseState& mouse);

  // Fetches the edit options, then applies a finished gesture to event_document (ApplyCut, with
  // the shared face looked for in the kept document); true when anything was cut.
  bool CutAlongGesture(DocumentRef event_document, SceneRef scene, Point3 segment_start,
                       Point3 segment_end, VertexRef start_vertex, VertexRef end_vertex);
};
