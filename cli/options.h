// The command line: `kerfmark cut MESH.obj -o OUT.obj [options]`, --help and --version.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "cli/gesture.h"
#include "cli/view_framing.h"

// Exit statuses, as --help documents them.
enum ExitStatus : int {
  kExitCut = 0,         // the gesture cut something; outputs written
  kExitError = 1,       // unreadable input, a missing plug-in, an output that could not be written
  kExitUsage = 2,       // the command line itself is wrong
  kExitNothingCut = 3,  // the gesture cut nothing; outputs written all the same, unchanged
};

struct CutOptions {
  std::string input_path;
  std::string output_path;
  std::string svg_path;     // empty: no picture
  std::string plugin_path;  // empty: kerfmark.so beside the program
  ViewSetup view;
  GesturePlan gesture;
  std::string current;  // object name or index; empty: the file's first object
  bool current_only = false;
  bool quiet = false;    // no progress lines
  bool weld = false;     // tidy the cut afterwards: merge, put back, close T-junctions
  bool timings = false;  // each stage's time, rate and the peak memory on standard error
  int threads = 0;       // for reading and writing; 0: one per core
};

enum class CommandKind { kCut, kHelp, kVersion, kUsageError };

struct ParsedCommand {
  CommandKind kind = CommandKind::kUsageError;
  CutOptions options;  // for kCut
  std::string error;   // for kUsageError: one line, without the program name
};

// args excludes the program name.
ParsedCommand ParseCommandLine(const std::vector<std::string>& args);

// --plugin PATH, alike in every command: its help, and the value read into plugin_path (an
// empty path is a usage error: leaving the option out asks for the default).
extern const char kPluginHelp[];
std::string ReadPluginPath(std::string& plugin_path, const std::string& text);

const char* HelpText();
const char* VersionText();  // "kerfmark X.Y.Z\n"
