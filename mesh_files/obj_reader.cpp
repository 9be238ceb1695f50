#include "mesh_files/obj_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <new>
#include <thread>
#include <vector>

#include "mesh_files/obj_file_bytes.h"
#include "mesh_files/obj_line_parser.h"
#include "mesh_files/obj_objects.h"
#include "mesh_files/obj_share_merge.h"
#include "mesh_files/obj_shares.h"
#include "mesh_files/work_threads.h"

namespace {

using namespace obj_read;

// Files below this are read on one thread: the threads would cost more than they save.
constexpr size_t kSharedFrom = size_t{1} << 20;

// release gives the file's bytes back; it runs once they are read, before the objects are built.
bool ParseAndBuild(const std::string& name, const char* data, size_t size,
                   const std::function<void()>& release, standin::Document& document,
                   ObjMaterials& materials, std::string& error, std::ostream* progress,
                   const ObjReadOptions& options) {
  ParsedFile file;

  const int threads = ThreadsToUse(options.threads);
  const size_t share_bytes =
      options.range_bytes > 0 ? options.range_bytes : (size + threads - 1) / threads;
  const bool shared =
      threads > 1 && (options.range_bytes > 0 || size >= kSharedFrom) && share_bytes < size;
  std::vector<ParsedFile> shares;
  const char* read_again = nullptr;
  if (shared &&
      ParseInShares(name, data, size, threads, share_bytes, progress, shares, read_again)) {
    release();
    std::vector<ParsedFile> done_with;
    MergeShares(shares, threads, done_with);
    file = std::move(shares[0]);
    // Freeing the later shares' pages takes a while: a thread of its own does it.
    std::thread([doomed = std::move(done_with)]() mutable { doomed.clear(); }).detach();
  } else {
    shares.clear();
    Parser parser(name, file);
    const bool parsed = parser.Run(data, size, shared ? nullptr : progress);
    release();
    if (!parsed) {
      error = parser.error();
      return false;
    }
  }
  if (!BuildObjects(file, document, error, threads)) {
    error = name + ": " + error;
    return false;
  }
  file.materials.color_texts = std::move(file.color_texts);
  materials = std::move(file.materials);
  materials.read_again = read_again;
  return true;
}

}  // namespace

bool ReadObjBytes(const std::string& name, const char* data, size_t size,
                  standin::Document& document, ObjMaterials& materials, std::string& error,
                  std::ostream* progress, const ObjReadOptions& options) {
  try {
    return ParseAndBuild(
        name, data, size, [] {}, document, materials, error, progress, options);
  } catch (const std::bad_alloc&) {
    error = OutOfMemory(name, size);
    return false;
  }
}

bool ReadObj(const std::string& path, standin::Document& document, ObjMaterials& materials,
             std::string& error, std::ostream* progress, const ObjReadOptions& options) {
  // Not blocking: opening a FIFO would otherwise wait for a writer before it could be refused.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error =
        path + ": cannot open: " + (errno == EISDIR ? "it is a directory" : std::strerror(errno));
    return false;
  }
  struct stat info;
  if (fstat(fd, &info) != 0) {
    error = path + ": cannot read: " + std::strerror(errno);
    close(fd);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    error = path + (S_ISDIR(info.st_mode) ? ": cannot open: it is a directory"
                                          : ": cannot read: not a regular file");
    close(fd);
    return false;
  }
  FileBytes bytes;
  bool ok = bytes.Read(fd, path, info, error, ThreadsToUse(options.threads));
  try {
    ok = ok && ParseAndBuild(
                   path, bytes.data(), bytes.size(), [&bytes] { bytes.Release(); }, document,
                   materials, error, progress, options);
  } catch (const std::bad_alloc&) {
    error = OutOfMemory(path, static_cast<size_t>(info.st_size));
    ok = false;
  }
  // Bytes read while the file was being cut short may be NUL where its pages went, before its
  // size says so: whatever the error, a file that has changed since is named as that.
  if (!ok && FileChanged(fd, info)) error = path + ": cannot read: " + kChangedWhileRead;
  close(fd);
  return ok;
}
