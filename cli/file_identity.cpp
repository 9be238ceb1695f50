#include "cli/file_identity.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

namespace {

// The resolved folder and the last name of path; empty when the folder does not resolve.
std::string Location(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  char resolved[PATH_MAX];
  if (realpath(folder.c_str(), resolved) == nullptr) return std::string();
  return std::string(resolved) + "/" + name;
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  struct stat first, second;
  const bool a_exists = stat(a.c_str(), &first) == 0;
  const bool b_exists = stat(b.c_str(), &second) == 0;
  if (a_exists && b_exists) return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  if (a_exists != b_exists) return false;
  const std::string where = Location(a);
  return !where.empty() && where == Location(b);
}
