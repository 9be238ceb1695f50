/*
 * Cuts the extension off a path and tries numbered names until lstat finds one absent.
 */
#include "view/recovery_path.h"

#include <errno.h>
#include <sys/stat.h>

std::string RecoveryPath(const std::string& beside, const std::string& extension) {
  std::string stem = beside;
  const size_t dot = stem.rfind('.');
  // A leading dot starts no extension: "a/.obj" stays whole.
  if (dot != std::string::npos && dot > stem.rfind('/') + 1) stem.resize(dot);
  for (int number = 1; number < 100; ++number) {
    const std::string path = stem + "-recovered" +
                             (number > 1 ? "-" + std::to_string(number) : std::string()) +
                             extension;
    struct stat status {};
    // A dangling link counts as taken.
    if (lstat(path.c_str(), &status) != 0 && errno == ENOENT) return path;
  }
  return std::string();
}
