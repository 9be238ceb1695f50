/*
 * Matches the first argument exactly, case included, against a small table of subcommands; later
 * arguments are not looked at, and a new subcommand needs a row here.
 */
#include "cli/program_words.h"

namespace {

struct WordEntry {
  const char* word;
  ProgramWord kind;
};

constexpr WordEntry kProgramWords[] = {
    {"cut", ProgramWord::kCut},
    {"view", ProgramWord::kView},
    {"help", ProgramWord::kHelp},
    {"version", ProgramWord::kVersion},
};

}  // namespace

ProgramWord FirstWord(const std::vector<std::string>& args) {
  if (args.empty()) return ProgramWord::kNone;
  for (const WordEntry& entry : kProgramWords) {
    if (args[0] == entry.word) return entry.kind;
  }
  return ProgramWord::kNone;
}
