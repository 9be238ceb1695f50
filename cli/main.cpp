/*
 * Hands the arguments, without the program name, to the viewer when the first is "view" and
 * otherwise to RunKerfmark; an escaping exception becomes one stderr line and kExitError.
 */
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cut_command.h"
#include "cli/options.h"
#include "view/view_command.h"

int main(int argc, char** argv) {
  try {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "view") return RunView(args, std::cout, std::cerr);
    return RunKerfmark(args, std::cout, std::cerr);
  } catch (const std::exception& error) {
    std::cerr << "kerfmark: " << error.what() << "\n";
  } catch (...) {
    std::cerr << "kerfmark: unexpected failure\n";
  }
  return kExitError;
}
