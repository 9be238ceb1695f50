#pragma once

#include <string>

// --plugin PATH, alike in every command: its help, and the value read into plugin_path (an
// empty path is a usage error: leaving the option out asks for the default).
extern const char kPluginHelp[];
std::string ReadPluginPath(std::string& plugin_path, const std::string& text);
