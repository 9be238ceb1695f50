#include "view/disk_stamp.h"

#include <sys/stat.h>

DiskStamp StampOf(const std::string& path) {
  DiskStamp stamp;
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return stamp;
  stamp.exists = true;
  stamp.device = status.st_dev;
  stamp.inode = status.st_ino;
  stamp.size = status.st_size;
  // A replacement by rename changes the inode; one written in place, the size or the time.
  stamp.modified_ns = int64_t{status.st_mtim.tv_sec} * 1000000000 + status.st_mtim.tv_nsec;
  return stamp;
}
