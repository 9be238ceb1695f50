/*
 * Reads the --plugin value: empty text returns a message and leaves plugin_path untouched, other
 * text is stored and returns empty.
 */
#include "knife_session/plugin_option.h"

const char kPluginHelp[] =
    "the plug-in module (default: kerfmark.so beside this program; a\n"
    "name without a slash is a file in the current folder)";

std::string ReadPluginPath(std::string& plugin_path, const std::string& text) {
  if (text.empty()) return "empty plug-in path (leave --plugin out for the default)";
  plugin_path = text;
  return std::string();
}
