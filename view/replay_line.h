// The `kerfmark cut` command that plays the page's last gesture again without a browser: the
// tab's view as options (size, direction, projection, scale and centre) and the gesture's ends.
#pragma once

#include <stdint.h>

#include <string>

#include "view/camera.h"

struct ReplayGesture {
  int32_t press_x = 0, press_y = 0;
  int32_t release_x = 0, release_y = 0;
  bool shift = false;  // held at the release
  bool snap = false;   // the end snapped onto a vertex
  bool weld = false;   // the Weld button followed
  int32_t current_object = 0;
  bool current_only = false;
};

// The command as one line for a shell, paths quoted where they need it. It reads input_path
// and writes a file named after output_path's format (or the input's) in the current folder.
std::string ReplayLine(const std::string& input_path, const std::string& output_path,
                       const ViewCamera& camera, const ReplayGesture& gesture);

// text as one word for a POSIX shell.
std::string ShellWord(const std::string& text);
