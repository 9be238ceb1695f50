/*
 * Turns the arguments of the view command into options, loads the mesh and serves the page until
 * the server returns. RunView calls ParseView, which fills one ViewOptions through the handlers in
 * the option table; a handler returns an empty string for success or the text of a usage error.
 * The session is loaded and closed through HostThread::Run, with ServeView between the two. Help
 * and usage errors return before the session or the host thread is made.
 */
#include "view/view_command.h"

#include <stdlib.h>

#include <algorithm>

#include "knife_session/exit_status.h"
#include "knife_session/option_table.h"
#include "knife_session/plugin_option.h"
#include "mesh_files/number_text.h"
#include "view/host_thread.h"
#include "view/server_secret.h"
#include "view/view_session.h"
#include "view/web_server.h"

namespace {

// The token from the environment, which other users cannot read, when --token is not given.
constexpr const char* kTokenVariable = "KERFMARK_VIEW_TOKEN";

struct ViewOptions {
  ViewFiles files;
  ServerSetup server;
};

// Handed to ParseOptions for the mesh word. A filled input_path is the mark that a mesh was given,
// so a second word is refused instead of replacing the first.
std::string ReadMesh(ViewOptions& options, const std::string& word) {
  if (!options.files.input_path.empty()) return "more than one mesh given: '" + word + "'";
  options.files.input_path = word;
  return std::string();
}

// Each option's help starts at this column; its text wraps before column 96.
constexpr size_t kHelpColumn = 24;

// Has to stay above the table, which keeps its c_str() pointer: globals in one source file are
// initialised in the order they are written.
const std::string kPortHelp = "listen on port P (default " + std::to_string(kDefaultViewPort) +
                              ", or the next free one; 0: any)";

const OptionSpec<ViewOptions> kViewOptions[] = {
    {nullptr, "-o", "--output", "OUT.obj", OptionRepeat::kOnce,
     "where the page's Save writes (atomically); without it, Save is refused",
     [](ViewOptions& options, const std::string& text) -> std::string {
       if (text.empty()) return "empty output path";
       options.files.output_path = text;
       return std::string();
     }},
    {nullptr, nullptr, "--port", "P", OptionRepeat::kOnce, kPortHelp.c_str(),
     [](ViewOptions& options, const std::string& text) -> std::string {
       int32_t port = -1;
       // The whole text must be a number from 0 to 65535: 0 passes, 65536 and -1 do not.
       if (!ParseWholeInt(text.data(), text.data() + text.size(), port) || port < 0 ||
           port > 65535) {
         return "--port: '" + text + "' is not a port number";
       }
       options.server.port = port;
       // Tells a port that was asked for from the default, even when the numbers are equal.
       options.server.port_given = true;
       return std::string();
     }},
    {nullptr, nullptr, "--open", nullptr, OptionRepeat::kRepeatable,
     "start the desktop's browser on the page",
     [](ViewOptions& options, const std::string&) {
       options.server.open_browser = true;
       return std::string();
     }},
    {nullptr, nullptr, "--host", "H", OptionRepeat::kOnce,
     "listen on address H instead of 127.0.0.1; the page answers only when\n"
     "opened at that address (other machines: only on a network you trust)",
     [](ViewOptions& options, const std::string& text) -> std::string {
       if (text.empty()) return "--host needs an address";
       options.server.listen_host = text;
       return std::string();
     }},
    {nullptr, nullptr, "--token", "T", OptionRepeat::kOnce,
     "API requests carry T instead of a random token (32 to 256 letters,\n"
     "digits, - . _ ~); other users can read a command line, so on a shared\n"
     "machine set it in $KERFMARK_VIEW_TOKEN instead",
     [](ViewOptions& options, const std::string& text) -> std::string {
       const std::string refusal = TokenRefusal(text);
       if (!refusal.empty()) return "--token: " + refusal;
       options.server.token = text;
       return std::string();
     }},
    {nullptr, nullptr, "--plugin", "PATH", OptionRepeat::kOnce, kPluginHelp,
     [](ViewOptions& options, const std::string& text) {
       return ReadPluginPath(options.files.plugin_path, text);
     }},
};

std::string ViewHelp() {
  return "Usage: kerfmark view MESH.obj|MESH.mqo [-o OUT.obj|OUT.mqo] [--port P] [--open]\n"
         "                     [--host H] [--token T] [--plugin PATH]\n"
         "\n"
         "Opens MESH.obj in the stand-in host with the knife plug-in and serves a page to cut it "
         "by\n"
         "hand: press on a vertex, drag, release. The page's address is printed with the token\n"
         "every API request carries; Ctrl-C stops.\n"
         "A .mqo document is saved as one (changed only where cut) or, to OUT.obj, as OBJ.\n"
         "\n" +
         OptionsHelp(kViewOptions, kHelpColumn);
}

// Empty on success, else the usage error.
std::string ParseView(const std::vector<std::string>& args, ViewOptions& options, bool& help) {
  // Looked for in the whole list before parsing, so help wins over a usage error: "view --port x
  // --help" prints the help.
  help = std::find(args.begin(), args.end(), "--help") != args.end() ||
         std::find(args.begin(), args.end(), "-h") != args.end();
  if (help) return std::string();
  // Starts at 1 because args[0] is the word "view".
  std::string error = ParseOptions(args, 1, kViewOptions, options, ReadMesh);
  if (error.empty() && options.files.input_path.empty()) {
    error = "view needs a mesh: kerfmark view MESH.obj";
  }
  const char* variable = getenv(kTokenVariable);
  // Read only when --token gave nothing, so a bad value in the variable does no harm beside a good
  // --token. An empty variable counts as unset; any other value must pass the same TokenRefusal
  // check as the option.
  if (error.empty() && options.server.token.empty() && variable != nullptr && *variable != 0) {
    const std::string refusal = TokenRefusal(variable);
    if (!refusal.empty()) return std::string(kTokenVariable) + ": " + refusal;
    options.server.token = variable;
  }
  return error;
}

}  // namespace

int RunView(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  ViewOptions options;
  bool help = false;
  const std::string usage = ParseView(args, options, help);
  if (help) {
    out << ViewHelp();
    return kExitCut;
  }
  if (!usage.empty()) {
    err << "kerfmark: " << usage << "\nTry 'kerfmark view --help'.\n";
    return kExitUsage;
  }
  // Comes before the host thread is made, since a new thread inherits the signal mask of the
  // thread that starts it.
  BlockStopSignals();
  // ServeView is given only the server part of the options, so it needs its own copy of the path.
  options.server.output_path = options.files.output_path;
  ViewSession session;
  // Declared after session and so destroyed before it: work on the host refers to the session.
  HostThread host;
  bool loaded = false;
  std::string error;
  // The lambda writes loaded and error by reference and both are read right after, so this relies
  // on Run returning only when the work is done.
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
