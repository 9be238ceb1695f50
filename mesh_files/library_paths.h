// Where a written OBJ file's material libraries lie: an `mtllib` path is read from the file's
// own folder, so a file written to another folder must name them from there.
#pragma once

#include <string>
#include <vector>

// One library an `mtllib` line names. A line names several, apart at blanks; a name in double
// quotes is one whole, and so is an unquoted argument that names an existing file whole.
struct LibraryName {
  std::string path;     // without its quotes
  bool quoted = false;  // spelled in double quotes
};

// The libraries of the `mtllib` arguments read from the file at input_path, in order; none has
// an empty path (`""` names nothing).
std::vector<LibraryName> LibraryNames(const std::vector<std::string>& arguments,
                                      const std::string& input_path);

// The `mtllib` arguments, as read from the file at input_path, one per library, that name the
// same libraries from the folder of output_path: unchanged when both files share a folder,
// rebased onto the output's folder when they do not, and absolute where no relative path leads
// there (another root) or when output_path is empty (a file handed out to a folder unknown). An
// absolute path stays as it is; a quoted name stays quoted.
std::vector<std::string> LibrariesFrom(const std::vector<std::string>& arguments,
                                       const std::string& input_path,
                                       const std::string& output_path);

// The same for plain paths named from the folder of the file at from_path (a library's
// textures): one path each.
std::vector<std::string> PathsFrom(const std::vector<std::string>& paths,
                                   const std::string& from_path, const std::string& output_path);
