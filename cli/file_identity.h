// Whether two paths name one file, however they are spelled.
#pragma once

#include <string>

// The same device and inode when both exist (symbolic links followed); else the same folder,
// by its resolved path, and the same name in it.
bool SameFile(const std::string& a, const std::string& b);
