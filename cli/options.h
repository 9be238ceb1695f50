// The command line: `kerfmark cut MESH.obj -o OUT.obj [options]`, --help and --version.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "knife_session/exit_status.h"
#include "knife_session/gesture.h"
#include "knife_session/view_framing.h"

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

const char* HelpText();
const char* VersionText();  // "kerfmark X.Y.Z\n"
