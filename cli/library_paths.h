// Where a written OBJ file's material libraries lie: an `mtllib` path is read from the file's
// own folder, so a file written to another folder must name them from there.
#pragma once

#include <string>
#include <vector>

// The paths, as read from the file at input_path, that name the same libraries from the folder
// of output_path: unchanged when both files share a folder, rebased onto the output's folder
// when they do not, and absolute where no relative path leads there (another root) or when
// output_path is empty (a file handed out to a folder unknown). An absolute path stays as it is.
std::vector<std::string> LibrariesFrom(const std::vector<std::string>& libraries,
                                       const std::string& input_path,
                                       const std::string& output_path);
