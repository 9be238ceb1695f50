// The program: parses the command line, cuts, writes, reports. Used by main and by tests.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// args excludes the program name. Returns the exit status (ExitStatus of options.h).
int RunKerfmark(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
