// [SECTION] Session: the plug-in module and the events the host sends it.
#include "host/session.h"

#include "host/host_state.h"
#include "host/module.h"

namespace standin {

namespace {

// These signatures have to match the module's exports exactly, calling convention included: the
// symbols arrive as void* and are cast, so the compiler can't catch a mismatch.
typedef uint32_t(MQ_CALL* CheckVersionFn)(uint32_t host_version);
typedef int32_t(MQ_CALL* InitFn)(const char* host_path);
typedef int32_t(MQ_CALL* OnEventFn)(DocumentRef document, int32_t event, void* option);

// Static storage, so the "filename" pointer stays valid after OpenDocument returns, unlike the
// list that carries it.
char kUntitled[] = "untitled";

}  // namespace

// Swaps the last path component for file_name: "/opt/app/run" with "a.so" gives "/opt/app/a.so",
// and "/run" gives "/a.so". A path without a separator yields the bare name.
std::string BesideExecutable(const std::string& file_name) {
  const std::string program = ExecutablePath();
#if defined(_WIN32)
  const size_t slash = program.find_last_of("\\/");
  const char separator = '\\';
#else
  const size_t slash = program.find_last_of('/');
  const char separator = '/';
#endif
  if (slash == std::string::npos) return file_name;
  return program.substr(0, slash) + separator + file_name;
}

Session::Session() = default;

Session::~Session() { CloseModule(module_); }

// Starts from a clean state, so answers from an earlier module never linger; symbols taken from
// that module are invalid from here on. When an export is missing, the module stays loaded but
// on_event_ stays null, so Event answers 0.
bool Session::Open(const std::string& plugin_path) {
  CloseModule(module_);
  module_ = nullptr;
  on_event_ = nullptr;
  error_.clear();
  version_answer_ = 0;
  init_answer_ = 0;

  std::string reason;
  module_ = OpenModule(plugin_path, &reason);
  if (module_ == nullptr) {
    error_ = "cannot load " + plugin_path + ": " + reason;
    return false;
  }
  // The error names the first missing export in this order.
  for (const char* name : {"MQCheckVersion", "MQInit", "MQOnEvent"}) {
    if (Symbol(name) == nullptr) {
      error_ = plugin_path + " does not export " + name;
      return false;
    }
  }
  // Only a module that has all three takes events.
  on_event_ = Symbol("MQOnEvent");
  return true;
}

// Leaves error_ alone; a missing MQInit and one that answers 0 look the same to the caller.
int32_t Session::Init(const std::string& host_path) {
  const InitFn init = reinterpret_cast<InitFn>(Symbol("MQInit"));
  init_answer_ = init != nullptr ? init(host_path.c_str()) : 0;
  return init_answer_;
}

bool Session::Load(const std::string& plugin_path) {
  if (!Open(plugin_path)) return false;
  // Needs no null check, because Open has just found all three exports.
  const CheckVersionFn check_version = reinterpret_cast<CheckVersionFn>(Symbol("MQCheckVersion"));
  version_answer_ = check_version(kHostVersion);
  // Checked before Init, so a plug-in that refuses the version never gets MQInit. Any nonzero
  // answer accepts.
  if (version_answer_ == 0) {
    error_ = plugin_path + " refuses host version " + std::to_string(kHostVersion);
    return false;
  }
  const std::string host_path = HostModulePath();
  if (Init(host_path) == 0) {
    error_ = "MQInit(" + host_path + ") answered 0";
    return false;
  }
  return true;
}

void* Session::Symbol(const char* name) const { return ModuleSymbol(module_, name); }

int32_t Session::Event(DocumentRef document, int32_t code, void* option) {
  // Set before the null check, so the host's current document changes even when no plug-in takes
  // the event. It is not restored afterwards.
  TheHost().event_document = Document::From(document);
  if (on_event_ == nullptr) return 0;
  return reinterpret_cast<OnEventFn>(on_event_)(document, code, option);
}

int32_t Session::OpenDocument(Document& document) {
  // A pair of nulls ends each argument list. The list lives on the stack, so it is valid only
  // during the call.
  KeyValue list[] = {{"filename", kUntitled}, {"xml_elem", nullptr}, {nullptr, nullptr}};
  return Event(document.handle(), kEventDocumentOpened, list);
}

int32_t Session::Exit() {
  // With no arguments to send, the option is still a list holding just its end marker, not a null
  // pointer.
  KeyValue list[] = {{nullptr, nullptr}};
  return Event(nullptr, kEvent2, list);
}

int32_t Session::Activate(Document& document, int32_t state) {
  // The option here points to a bare integer, not to a KeyValue list.
  int32_t option = state;
  return Event(document.handle(), kEventActivate, &option);
}

int32_t Session::Draw(Document& document, Scene& scene) {
  TheHost().BeginDraw();
  // The list carries pointers to these copies, so a plug-in that writes through them does not
  // alter the scene.
  int32_t width = scene.width();
  int32_t height = scene.height();
  KeyValue list[] = {
      {"scene", scene.handle()}, {"width", &width}, {"height", &height}, {nullptr, nullptr}};
  return Event(document.handle(), kEventDraw, list);
}

int32_t Session::Press(Document& document, Scene& scene, int32_t x, int32_t y, int32_t buttons) {
  return MouseEvent(document, scene, kEventLeftPress, x, y, buttons);
}

int32_t Session::Drag(Document& document, Scene& scene, int32_t x, int32_t y, int32_t buttons) {
  return MouseEvent(document, scene, kEventLeftDrag, x, y, buttons);
}

int32_t Session::Release(Document& document, Scene& scene, int32_t x, int32_t y, int32_t buttons) {
  return MouseEvent(document, scene, kEventLeftRelease, x, y, buttons);
}

int32_t Session::Move(Document& document, Scene& scene, int32_t x, int32_t y, int32_t buttons) {
  return MouseEvent(document, scene, kEventPointerMove, x, y, buttons);
}

// Shared by the four pointer events, which differ only in their code. Numbers travel as pointers
// to locals while the scene goes as its handle, and the wheel is always 0.
int32_t Session::MouseEvent(Document& document, Scene& scene, int32_t code, int32_t x, int32_t y,
                            int32_t buttons) {
  int32_t pos_x = x;
  int32_t pos_y = y;
  int32_t wheel = 0;
  int32_t button_state = buttons;
  KeyValue list[] = {{"scene", scene.handle()},       {"mouse_pos_x", &pos_x},
                     {"mouse_pos_y", &pos_y},         {"mouse_wheel", &wheel},
                     {"button_state", &button_state}, {nullptr, nullptr}};
  return Event(document.handle(), code, list);
}

}  // namespace standin
