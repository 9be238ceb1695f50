// The program `kerfmark`: its first word picks a subcommand, each the entry of its own folder.
#include <malloc.h>

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cut_command.h"
#include "cli/options.h"
#include "cli/program_words.h"
#include "view/view_command.h"

namespace {

// The subcommand words are named once, in cli/program_words; the view is the one subcommand
// with a room of its own. Any other line (cut, help, --version, a mistake) is the cut command's
// to answer: its help is the program's.
int Dispatch(const std::vector<std::string>& args) {
  if (FirstWord(args) == ProgramWord::kView) return RunView(args, std::cout, std::cerr);
  return RunKerfmark(args, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  // Blocks of 4 MB and more are mapped for themselves and given back to the system when freed.
  // Left to itself the allocator raises that bound to the largest block freed so far; after the
  // read, a stage's arrays then stay with the arena of the thread that freed them, where the next
  // stage's threads cannot reuse them, and the peak becomes the stages' sum.
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  KeepCutDocumentToExit();
  try {
    return Dispatch(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& error) {
    std::cerr << "kerfmark: " << error.what() << "\n";
  } catch (...) {
    std::cerr << "kerfmark: unexpected failure\n";
  }
  return kExitError;
}
