#include "view/view_command.h"

#include <set>

#include "cli/number_text.h"
#include "cli/options.h"
#include "view/host_thread.h"
#include "view/view_session.h"
#include "view/web_server.h"

namespace {

constexpr const char* kViewHelp =
    "Usage: kerfmark view MESH.obj [-o OUT.obj] [--port P] [--open] [--host H] [--plugin PATH]\n"
    "\n"
    "Opens MESH.obj in the stand-in host with the knife plug-in and serves a page to cut it by\n"
    "hand: press on a vertex, drag, release. The page's address is printed; Ctrl-C stops.\n"
    "\n"
    "  -o OUT.obj      where the page's Save writes (atomically); without it, Save is refused\n"
    "  --port P        listen on port P (default 8470, or the next free one; 0: any)\n"
    "  --open          start the desktop's browser on the page\n"
    "  --host H        listen on address H instead of 127.0.0.1; the page answers only when\n"
    "                  opened at that address (other machines: only on a network you trust)\n"
    "  --plugin PATH   the plug-in module (default kerfmark.so beside the program)\n";

struct ViewOptions {
  ViewFiles files;
  ServerSetup server;
};

// Empty on success, else the usage error.
std::string ParseView(const std::vector<std::string>& args, ViewOptions& options, bool& help) {
  help = false;
  std::set<std::string> given;  // options that take one value: once each, as for `kerfmark cut`
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string text;
    if (arg == "-o" || arg == "--output" || arg == "--port" || arg == "--host" ||
        arg == "--plugin") {
      if (!given.insert(arg == "--output" ? "-o" : arg).second) return arg + " given twice";
    }
    if (arg == "--help" || arg == "-h") {
      help = true;
      return std::string();
    } else if (arg == "-o" || arg == "--output") {
      if (!value(options.files.output_path) || options.files.output_path.empty()) {
        return arg + " needs a file";
      }
    } else if (arg == "--port") {
      int32_t port = -1;
      if (!value(text)) return "--port needs a number";
      if (!ParseWholeInt(text.data(), text.data() + text.size(), port) || port < 0 ||
          port > 65535) {
        return "--port: '" + text + "' is not a port number";
      }
      options.server.port = port;
      options.server.port_given = true;
    } else if (arg == "--host") {
      if (!value(options.server.listen_host) || options.server.listen_host.empty()) {
        return "--host needs an address";
      }
    } else if (arg == "--open") {
      options.server.open_browser = true;
    } else if (arg == "--plugin") {
      if (!value(options.files.plugin_path)) return "--plugin needs a path";
    } else if (!arg.empty() && arg[0] == '-') {
      return "unknown option '" + arg + "'";
    } else if (options.files.input_path.empty()) {
      options.files.input_path = arg;
    } else {
      return "more than one mesh given: '" + arg + "'";
    }
  }
  if (options.files.input_path.empty()) return "view needs a mesh: kerfmark view MESH.obj";
  return std::string();
}

}  // namespace

int RunView(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  ViewOptions options;
  bool help = false;
  const std::string usage = ParseView(args, options, help);
  if (help) {
    out << kViewHelp;
    return kExitCut;
  }
  if (!usage.empty()) {
    err << "kerfmark: " << usage << "\nTry 'kerfmark view --help'.\n";
    return kExitUsage;
  }
  BlockStopSignals();
  ViewSession session;
  HostThread host;
  bool loaded = false;
  std::string error;
  host.Run([&] { loaded = session.Load(options.files, error); });
  if (!loaded) {
    err << "kerfmark: " << error << "\n";
    return kExitError;
  }
  const int status = ServeView(session, host, options.server, out, err);
  // The plug-in lets go of the document on the host thread too.
  host.Run([&] { session.Close(); });
  return status == 0 ? kExitCut : kExitError;
}
