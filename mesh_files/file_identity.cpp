/*
 * Decides whether two paths reach one file by what they lead to, not by spelling. SameFile takes
 * both paths through FollowLinks, then compares device and inode if both targets exist. If neither
 * does, Locate identifies each parent folder instead, and the names inside are compared.
 */
#include "mesh_files/file_identity.h"

#include <errno.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr int kLinkHops = 40;  // as the kernel's own limit, after which it answers ELOOP

// Where path's name sits: its folder's device and inode, and the name. A folder reached by two
// paths (a bind mount, a linked folder) is one folder. False when the folder cannot be looked at.
struct Location {
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;
};

bool Locate(const std::string& path, Location& where) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : path.substr(0, slash);
  struct stat info;
  if (stat(folder.c_str(), &info) != 0) return false;
  where.device = info.st_dev;
  where.inode = info.st_ino;
  where.name = slash == std::string::npos ? path : path.substr(slash + 1);
  return true;
}

}  // namespace

bool FollowLinks(const std::string& path, std::string& resolved) {
  resolved = path;
  for (int hop = 0; hop < kLinkHops; ++hop) {
    struct stat info;
    // A failed lstat also ends the walk with success, since the name reached need not exist yet.
    if (lstat(resolved.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    // A link that reports size 0 gets PATH_MAX bytes. The extra byte shows truncation: a readlink
    // that fills the whole buffer may have been cut short.
    std::vector<char> link(static_cast<size_t>(info.st_size > 0 ? info.st_size : PATH_MAX) + 1);
    const ssize_t length = readlink(resolved.c_str(), link.data(), link.size());
    if (length < 0 || static_cast<size_t>(length) >= link.size()) return false;
    std::string next(link.data(), static_cast<size_t>(length));
    if (next.empty() || next[0] != '/') {
      const size_t slash = resolved.rfind('/');
      // A relative target counts from the link's own folder: /a/b holding c becomes /a/c.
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
  // A failed walk can leave a half-followed path behind, so the given one is put back.
  if (!FollowLinks(a, first_path)) first_path = a;
  if (!FollowLinks(b, second_path)) second_path = b;
  if (first_path == second_path) return true;
  struct stat first, second;
  const bool a_exists = stat(first_path.c_str(), &first) == 0;
  const bool b_exists = stat(second_path.c_str(), &second) == 0;
  if (a_exists && b_exists) return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  if (a_exists != b_exists) return false;
  Location first_where, second_where;
  return Locate(first_path, first_where) && Locate(second_path, second_where) &&
         first_where.device == second_where.device && first_where.inode == second_where.inode &&
         first_where.name == second_where.name;
}
