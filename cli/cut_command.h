// `kerfmark cut`: reads its command line, cuts, writes, reports. It also answers what names no
// subcommand (help, --version, mistakes), as its help is the program's. The program's table of
// subcommands (program/main.cpp) and the tests call it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// args excludes the program name. Returns the exit status (ExitStatus of options.h).
int RunKerfmark(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// From now on a cut whose outputs are committed keeps its document to the end of the process
// instead of freeing it: for a program that ends after the cut, so the system takes the memory
// back at once. Callers that cut again (the tests) leave it off.
void KeepCutDocumentToExit();
