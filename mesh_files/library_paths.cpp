/*
 * Turns names read relative to one file's folder into names that lead to the same place from
 * another's. LibrariesFrom splits `mtllib` arguments through LibraryNames, which asks the disk
 * whether an unquoted argument is one file, and sends each name through Rebased; PathsFrom rebases
 * its paths without splitting. FolderOf gives both sides as absolute folders, so that they can be
 * compared part by part.
 */
#include "mesh_files/library_paths.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The folder a file lies in, links followed as far as they exist.
fs::path FolderOf(const std::string& path) {
  std::error_code error;
  fs::path folder = fs::absolute(fs::path(path), error).parent_path();
  // The folder need not exist yet; if resolving fails, the path is only tidied as text and its
  // links stay unresolved.
  const fs::path resolved = fs::weakly_canonical(folder, error);
  return error ? folder.lexically_normal() : resolved;
}

// Whether the two absolute paths meet below the root: a path between them that climbs to the
// root reads better as the absolute one.
bool SharesAFolder(const fs::path& a, const fs::path& b) {
  // /w/in and /w/out share "/" and "w", which is 2 and enough; /w/in and /m/out share only "/".
  auto i = a.begin(), j = b.begin();
  int shared = 0;
  for (; i != a.end() && j != b.end() && *i == *j; ++i, ++j) ++shared;
  return shared > 1;  // the root, and a folder under it
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Rebased(const std::string& name, const fs::path& from, const fs::path& to,
                    bool handed_out) {
  const fs::path path(name);
  // With equal folders the name is returned exactly as spelled, not normalized.
  if (path.is_absolute() || (!handed_out && from == to)) return name;
  // Name lib/a.mtl from /w/in to /w/out: the target is /w/in/lib/a.mtl and the result
  // ../in/lib/a.mtl.
  const fs::path target = (from / path).lexically_normal();
  const fs::path relative =
      handed_out || !SharesAFolder(target, to) ? fs::path() : target.lexically_relative(to);
  return relative.empty() ? target.string() : relative.string();
}

}  // namespace

std::vector<LibraryName> LibraryNames(const std::vector<std::string>& arguments,
                                      const std::string& input_path) {
  const fs::path from = FolderOf(input_path);
  std::vector<LibraryName> names;
  for (const std::string& argument : arguments) {
    std::error_code failed;
    const fs::path whole(argument);
    if (argument.empty()) continue;
    // `my lib.mtl` stays whole if that file exists, else it becomes `my` and `lib.mtl`. A failed
    // lookup counts as no such file, since the error_code overload does not throw.
    if (argument.front() != '"' &&
        fs::is_regular_file(whole.is_absolute() ? whole : from / whole, failed)) {
      names.push_back({argument, false});
      continue;
    }
    for (size_t at = 0; at < argument.size();) {
      while (at < argument.size() && IsBlank(argument[at])) ++at;
      if (at == argument.size()) break;
      // A quote without a partner gives npos, and the word is then read up to the next blank with
      // its quote kept.
      const size_t close = argument[at] == '"' ? argument.find('"', at + 1) : std::string::npos;
      if (close != std::string::npos) {
        if (close > at + 1) names.push_back({argument.substr(at + 1, close - at - 1), true});
        at = close + 1;
        continue;
      }
      size_t end = at;
      while (end < argument.size() && !IsBlank(argument[end])) ++end;
      names.push_back({argument.substr(at, end - at), false});
      at = end;
    }
  }
  return names;
}

std::vector<std::string> LibrariesFrom(const std::vector<std::string>& arguments,
                                       const std::string& input_path,
                                       const std::string& output_path) {
  const fs::path from = FolderOf(input_path);
  const bool handed_out = output_path.empty();
  const fs::path to = handed_out ? fs::path() : FolderOf(output_path);
  std::vector<std::string> paths;
  for (const LibraryName& name : LibraryNames(arguments, input_path)) {
    const std::string path = Rebased(name.path, from, to, handed_out);
    // The quotes go back on after rebasing, so a path with blanks still reads as one name.
    paths.push_back(name.quoted ? "\"" + path + "\"" : path);
  }
  return paths;
}

std::vector<std::string> PathsFrom(const std::vector<std::string>& paths,
                                   const std::string& from_path, const std::string& output_path) {
  const fs::path from = FolderOf(from_path);
  const bool handed_out = output_path.empty();
  const fs::path to = handed_out ? fs::path() : FolderOf(output_path);
  std::vector<std::string> rebased;
  for (const std::string& path : paths) rebased.push_back(Rebased(path, from, to, handed_out));
  return rebased;
}
