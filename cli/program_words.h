// The first words of the program's command line: which subcommand a line asks for.
#pragma once

#include <string>
#include <vector>

enum class ProgramWord { kNone, kCut, kView, kHelp, kVersion };

// The subcommand args[0] names; kNone for an empty line, an option or any other word.
ProgramWord FirstWord(const std::vector<std::string>& args);
