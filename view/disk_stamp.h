// What a file on disk was when the view last read or wrote it, so that a Save can tell whether
// another program has changed it since.
#pragma once

#include <stdint.h>

#include <string>

struct DiskStamp {
  bool exists = false;
  uint64_t device = 0, inode = 0;
  int64_t size = 0;
  int64_t modified_ns = 0;

  bool operator==(const DiskStamp& other) const {
    return exists == other.exists && device == other.device && inode == other.inode &&
           size == other.size && modified_ns == other.modified_ns;
  }
  bool operator!=(const DiskStamp& other) const { return !(*this == other); }
};

// The file path leads to, past its links; a file that cannot be looked at counts as absent.
DiskStamp StampOf(const std::string& path);
