/*
 * Resolves symbolic links one hop at a time, so that a link whose target does not exist still
 * leads to a name. SameFile tries the plain spelling first, then the paths past their links, then
 * device and inode, and compares resolved folders only when neither file exists.
 */
#include "cli/file_identity.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr int kLinkHops = 40;  // as the kernel's own limit, after which it answers ELOOP

// The resolved folder and the last name of path; empty when the folder does not resolve.
std::string Location(const std::string& path) {
  // "a.txt" gives the folder ".", "/a.txt" gives "/", and "d/a.txt" gives "d".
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

bool FollowLinks(const std::string& path, std::string& resolved) {
  resolved = path;
  for (int hop = 0; hop < kLinkHops; ++hop) {
    struct stat info;
    // A path that cannot be examined ends the walk with success, which is how a missing target is
    // returned.
    if (lstat(resolved.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    // Some file systems report size 0 for a link, hence the fallback. The spare byte reveals a
    // cut-off read: a completely filled buffer may not hold the whole target.
    std::vector<char> link(static_cast<size_t>(info.st_size > 0 ? info.st_size : PATH_MAX) + 1);
    const ssize_t length = readlink(resolved.c_str(), link.data(), link.size());
    if (length < 0 || static_cast<size_t>(length) >= link.size()) return false;
    std::string next(link.data(), static_cast<size_t>(length));
    if (next.empty() || next[0] != '/') {
      const size_t slash = resolved.rfind('/');
      // A relative target counts from the link's own folder: "/d/l" pointing to "m" becomes
      // "/d/m".
      if (slash != std::string::npos) next = resolved.substr(0, slash + 1) + next;
    }
    resolved = next;
  }
  errno = ELOOP;
  return false;
}

bool SameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::string first_path, second_path;
  // A path whose links cannot be followed is compared as it was given.
  if (!FollowLinks(a, first_path)) first_path = a;
  if (!FollowLinks(b, second_path)) second_path = b;
  if (first_path == second_path) return true;
  struct stat first, second;
  const bool a_exists = stat(first_path.c_str(), &first) == 0;
  const bool b_exists = stat(second_path.c_str(), &second) == 0;
  if (a_exists && b_exists) return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  if (a_exists != b_exists) return false;
  const std::string where = Location(first_path);
  return !where.empty() && where == Location(second_path);
}
