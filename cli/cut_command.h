// `kerfmark cut`: reads its command line, cuts, writes, reports. It also answers what names no
// subcommand (help, --version, mistakes), as its help is the program's. The program's table of
// subcommands (program/main.cpp) and the tests call it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// args excludes the program name. Returns the exit status (ExitStatus of options.h).
int RunKerfmark(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
