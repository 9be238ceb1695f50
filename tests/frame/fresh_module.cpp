#include "fresh_module.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "host/session.h"

namespace {

// Copies are removed when the process ends; a mapped module outlives its name.
struct CopiesMade {
  std::vector<std::string> paths;
  ~CopiesMade() {
    std::error_code ignored;
    for (const std::string& path : paths) std::filesystem::remove(path, ignored);
  }
};

}  // namespace

std::string FreshModuleCopy() {
  static CopiesMade made;
  // The process id keeps test programs that run side by side off each other's copies: one that
  // overwrote a copy another has mapped would kill it with SIGBUS.
  const std::string copy = standin::ModuleBesideExecutable(
      "kerfmark_fresh_" + std::to_string(getpid()) + "_" + std::to_string(made.paths.size()));
  // Streams rather than std::filesystem::copy_file, which reports failure under Wine.
  std::ifstream in(standin::ModuleBesideExecutable("kerfmark"), std::ios::binary);
  std::ofstream out(copy, std::ios::binary | std::ios::trunc);
  out << in.rdbuf();
  out.close();
  if (!in || !out) return std::string();
  made.paths.push_back(copy);
  return copy;
}
