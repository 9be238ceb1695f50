// [SECTION] Session: loads a plug-in module the way the host does and sends it events.
#pragma once

#include <stdint.h>

#include <string>

#include "frame/host_interface.h"
#include "host/document.h"
#include "host/host_export.h"
#include "host/module.h"
#include "host/scene.h"

namespace standin {

constexpr uint32_t kHostVersion = 9360;

// button_state bits of mouse events, as the host interface names them.
using ::kAltKey;
using ::kCtrlKey;
using ::kLeftButton;
using ::kMiddleButton;
using ::kRightButton;
using ::kShiftKey;

// Path of file_name in the directory of the running program.
STANDIN_API std::string BesideExecutable(const std::string& file_name);

// Path of the loadable module `stem` (".so" or ".dll" added) beside the running program.
inline std::string ModuleBesideExecutable(const std::string& stem) {
  return BesideExecutable(stem + kModuleSuffix);
}

class STANDIN_API Session {
 public:
  Session();
  ~Session();  // releases the module
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Loads the module, asks MQCheckVersion(kHostVersion), then MQInit(HostModulePath()). False,
  // with error() set, when the module or an entry point is missing, the version is refused or
  // MQInit answers 0.
  bool Load(const std::string& plugin_path);
  // The two halves of Load, for tests of a plug-in without a bound host: Open loads the module
  // and looks up the three entry points (false, with error() set, when one is missing); Init
  // calls MQInit with any host path and answers its result (0 when there is no MQInit).
  bool Open(const std::string& plugin_path);
  int32_t Init(const std::string& host_path);
  const std::string& error() const { return error_; }
  uint32_t version_answer() const { return version_answer_; }
  int32_t init_answer() const { return init_answer_; }

  // An export of the loaded module by name; null when absent.
  void* Symbol(const char* name) const;

  // MQOnEvent with a raw option argument.
  int32_t Event(DocumentRef document, int32_t code, void* option);

  // Events with the argument lists the host sends.
  int32_t OpenDocument(Document& document);             // 200: "filename", "xml_elem"
  int32_t Exit();                                       // 2
  int32_t Activate(Document& document, int32_t state);  // 100
  int32_t Draw(Document& document, Scene& scene);       // 110: "scene", "width", "height";
                                                        // calls TheHost().BeginDraw() first
  int32_t Press(Document& document, Scene& scene, int32_t x, int32_t y,
                int32_t buttons = kLeftButton);  // 120
  int32_t Drag(Document& document, Scene& scene, int32_t x, int32_t y,
               int32_t buttons = kLeftButton);  // 121
  int32_t Release(Document& document, Scene& scene, int32_t x, int32_t y,
                  int32_t buttons = 0);  // 122
  int32_t Move(Document& document, Scene& scene, int32_t x, int32_t y,
               int32_t buttons = 0);  // 129

 private:
  int32_t MouseEvent(Document& document, Scene& scene, int32_t code, int32_t x, int32_t y,
                     int32_t buttons);

  void* module_ = nullptr;
  void* on_event_ = nullptr;
  std::string error_;
  uint32_t version_answer_ = 0;
  int32_t init_answer_ = 0;
};

}  // namespace standin
