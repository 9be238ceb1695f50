// `kerfmark view MESH.obj [-o OUT.obj] [--port P] [--open] [--host H] [--plugin PATH]`.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// args excludes the program name and starts with "view". Returns the exit status.
int RunView(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
