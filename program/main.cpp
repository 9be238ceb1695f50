// The program `kerfmark`: its first word picks a subcommand, each the entry of its own folder.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cut_command.h"
#include "cli/options.h"
#include "view/view_command.h"

namespace {

using SubcommandEntry = int (*)(const std::vector<std::string>& args, std::ostream& out,
                                std::ostream& err);

struct Subcommand {
  const char* name;
  SubcommandEntry run;  // takes the whole command line after the program's name
};

constexpr Subcommand kSubcommands[] = {
    {"cut", RunKerfmark},
    {"view", RunView},
};

// A first word that names no subcommand (help, --version, a mistake) is the cut command's to
// answer: its help is the program's.
int Dispatch(const std::vector<std::string>& args) {
  for (const Subcommand& subcommand : kSubcommands) {
    if (!args.empty() && args[0] == subcommand.name)
      return subcommand.run(args, std::cout, std::cerr);
  }
  return RunKerfmark(args, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Dispatch(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& error) {
    std::cerr << "kerfmark: " << error.what() << "\n";
  } catch (...) {
    std::cerr << "kerfmark: unexpected failure\n";
  }
  return kExitError;
}
