#include "cli/library_paths.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The folder a file lies in, links followed as far as they exist.
fs::path FolderOf(const std::string& path) {
  std::error_code error;
  fs::path folder = fs::absolute(fs::path(path), error).parent_path();
  const fs::path resolved = fs::weakly_canonical(folder, error);
  return error ? folder.lexically_normal() : resolved;
}

// Whether the two absolute paths meet below the root: a path between them that climbs to the
// root reads better as the absolute one.
bool SharesAFolder(const fs::path& a, const fs::path& b) {
  auto i = a.begin(), j = b.begin();
  int shared = 0;
  for (; i != a.end() && j != b.end() && *i == *j; ++i, ++j) ++shared;
  return shared > 1;  // the root, and a folder under it
}

}  // namespace

std::vector<std::string> LibrariesFrom(const std::vector<std::string>& libraries,
                                       const std::string& input_path,
                                       const std::string& output_path) {
  const fs::path from = FolderOf(input_path);
  const bool handed_out = output_path.empty();
  const fs::path to = handed_out ? fs::path() : FolderOf(output_path);
  std::vector<std::string> paths;
  for (const std::string& library : libraries) {
    const fs::path path(library);
    if (path.is_absolute() || (!handed_out && from == to)) {
      paths.push_back(library);
      continue;
    }
    const fs::path target = (from / path).lexically_normal();
    const fs::path relative =
        handed_out || !SharesAFolder(target, to) ? fs::path() : target.lexically_relative(to);
    paths.push_back(relative.empty() ? target.string() : relative.string());
  }
  return paths;
}
