// The host-defined class chain of a plug-in: MQBasePlugin -> MQStationPlugin -> MQCommandPlugin.
//
// The host reaches the single plug-in object only through these virtual operations, in this slot
// order, on its one thread. None of the three classes holds data.
#pragma once

#include <stdint.h>

#include "frame/event_records.h"
#include "frame/host_interface.h"

class MQBasePlugin {
 public:
  virtual ~MQBasePlugin() {}
  virtual void GetPlugInID(uint32_t* product, uint32_t* id) = 0;  // both written
  virtual const char* GetPlugInName() = 0;                        // static string
  virtual int32_t GetPlugInType() = 0;
};

// General host events. Also sends the host requests, which every tool needs.
class MQStationPlugin : public MQBasePlugin {
 public:
  virtual const char* EnumString() { return nullptr; }
  virtual int32_t HandleEvent1() { return 1; }
  virtual void HandleEvent2() {}
  virtual int32_t HandleActivate(DocumentRef, int32_t state) { return state; }
  virtual int32_t HandleEvent101(DocumentRef) { return 1; }
  virtual void HandleEvent102(DocumentRef, int32_t) {}
  virtual int32_t HandleMessage(DocumentRef, int32_t, int32_t, void*, void*) { return 0; }
  virtual void HandleDraw(DocumentRef, SceneRef, int32_t, int32_t) {}
  virtual void HandleDocumentOpened(DocumentRef, const void*, ElementRecord*) {}
  virtual void HandleEvent201(DocumentRef) {}
  virtual void HandleEvent202(DocumentRef, const void*, ElementSaveRecord*) {}
  virtual int32_t HandleEvent210(DocumentRef, int32_t) { return 0; }
  virtual int32_t HandleEvent211(DocumentRef, int32_t) { return 0; }
  virtual void HandleEvent212(DocumentRef, int32_t, int32_t) {}
  virtual void HandleEvent221(DocumentRef) {}
  virtual void HandleEvent222(DocumentRef) {}
  virtual void HandleEvent220(DocumentRef) {}
  virtual void HandleEvent231(DocumentRef) {}
  virtual void HandleEvent230(DocumentRef) {}
  virtual void HandleEvent240(DocumentRef, SceneRef) {}
  virtual bool ReservedOperation(int32_t, int32_t) { return true; }

  // Host requests (MQ_SendMessage). Each builds its block on the stack, fills product and id from
  // GetPlugInID afresh, and returns what the host wrote back (null, 0 or zeros when it wrote
  // nothing). The host must be bound: events without one see a silent host (MQOnEvent).
  ObjectRef RequestGuideObject(DocumentRef document, int32_t visibility);  // 200; null if none
  void NotifyEditDone();                                                   // 301
  void RequestSceneRepaint(SceneRef scene);                                // 400
  void RequestFullRepaint();                                               // 401
  void FetchEditOptions(EditOptions* out);                                 // 500; zeroed first
  void* FetchCursor(int32_t index);                                        // 502; null if none
  void ApplyCursor(void* cursor);                                          // 603
};

// Mouse and key events; the dispatcher down-casts to this class to reach them.
class MQCommandPlugin : public MQStationPlugin {
 public:
  virtual int32_t HandleLeftPress(DocumentRef, SceneRef, MouseState*) { return 0; }
  virtual int32_t HandleLeftDrag(DocumentRef, SceneRef, MouseState*) { return 0; }
  virtual int32_t HandleLeftRelease(DocumentRef, SceneRef, MouseState*) { return 0; }
  virtual int32_t HandleMouseEvent123(DocumentRef, SceneRef, MouseState*) { return 0; }
  virtual int32_t HandleMouseEvent124(DocumentRef, SceneRef, MouseState*) { return 0; }
  virtual int32_t HandleMouseEvent125(DocumentRef, SceneRef, MouseState*) { return 0; }
  virtual int32_t HandleMouseEvent126(DocumentRef, SceneRef, MouseState*) { return 0; }
  virtual int32_t HandleMouseEvent127(DocumentRef, SceneRef, MouseState*) { return 0; }
  virtual int32_t HandleMouseEvent128(DocumentRef, SceneRef, MouseState*) { return 0; }
  virtual int32_t HandlePointerMove(DocumentRef, SceneRef, MouseState*) { return 0; }
  virtual int32_t HandleMouseEvent130(DocumentRef, SceneRef, MouseState*) { return 0; }
  virtual int32_t HandleKeyEvent140(DocumentRef, SceneRef, int32_t, MouseState*) { return 0; }
  virtual int32_t HandleKeyEvent141(DocumentRef, SceneRef, int32_t, MouseState*) { return 0; }
};

// Makes the single plug-in object; defined by the concrete plug-in. Null when it cannot be
// allocated. Called once, by the first export that needs the object.
MQStationPlugin* CreatePluginObject();

// The single plug-in object, created on first use; null only when creation failed.
MQStationPlugin* ThePlugin();
