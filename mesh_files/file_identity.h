// Whether two paths name one file, however they are spelled, and where a path's links lead.
#pragma once

#include <string>

// path past its symbolic links, to the file they lead to, which need not exist: a dangling link
// leads to where writing through it would create the file. False, with errno set, on a loop.
bool FollowLinks(const std::string& path, std::string& resolved);

// Both paths past their links (dangling ones too); then the same device and inode when both
// exist, else the same folder, by its device and inode, and the same name in it.
bool SameFile(const std::string& a, const std::string& b);
