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
#include "mesh_files/progress.h"
#include "mesh_files/work_threads.h"

namespace {

using namespace obj_read;

// Files below this are read on one thread: the threads would cost more than they save.
constexpr size_t kSharedFrom = size_t{1} << 20;

// The text read whole on one thread, with a progress line on progress.
bool ParseWhole(const TextSource& source, std::ostream* progress_out, ParsedFile& file,
                std::string& error) {
  Parser parser(source.name, file);
  bool parsed;
  if (source.fd < 0) {
    parsed = parser.Run(source.data, source.size, progress_out);
  } else {
    ProgressLine progress(progress_out, "reading " + source.name, source.size);
    uint64_t read = 0;
    parser.Reserve(source.size);
    parsed = ParseFileLines(
                 source.fd, source.name, source.size, 0, source.size, parser,
                 [&](size_t bytes) { progress.Update(read += bytes); }, error) &&
             parser.End();
    if (!parsed && !error.empty()) return false;
  }
  if (!parsed) error = parser.error();
  return parsed;
}

// The text parsed into shares[0]: in shares on every thread, put together (the later shares
// hold the primitives past the first's), where the file is large enough and the shares fit;
// else whole on one thread. read_again says why when the shares were not used.
bool ParseText(const TextSource& source, std::ostream* progress, const ObjReadOptions& options,
               std::vector<ParsedFile>& shares, const char*& read_again, std::string& error) {
  const size_t size = source.size;
  const int threads = ThreadsToUse(options.threads);
  const size_t share_bytes =
      options.range_bytes > 0 ? options.range_bytes : (size + threads - 1) / threads;
  const bool shared =
      threads > 1 && (options.range_bytes > 0 || size >= kSharedFrom) && share_bytes < size;
  if (shared && ParseInShares(source, threads, share_bytes, progress, shares, read_again)) {
    MergeShares(shares, threads);
    return true;
  }
  shares.clear();
  shares.resize(1);
  return ParseWhole(source, shared ? nullptr : progress, shares[0], error);
}

bool ParseAndBuild(const TextSource& source, const struct stat* opened, standin::Document& document,
                   ObjMaterials& materials, std::string& error, std::ostream* progress,
                   const ObjReadOptions& options) {
  std::vector<ParsedFile> shares;
  const char* read_again = nullptr;
  if (!ParseText(source, progress, options, shares, read_again, error)) return false;
  if (opened != nullptr && FileChanged(source.fd, *opened)) {
    error = source.name + ": cannot read: " + kChangedWhileRead;
    return false;
  }
  ParsedFile& file = shares[0];
  if (!BuildObjects(file, document, error, ThreadsToUse(options.threads))) {
    error = source.name + ": " + error;
    return false;
  }
  file.materials.color_texts = std::move(file.color_texts);
  materials = std::move(file.materials);
  materials.read_again = read_again;
  // Freeing the arrays' pages takes a while: a thread of its own does it.
  std::thread([doomed = std::move(shares)]() mutable { doomed.clear(); }).detach();
  return true;
}

}  // namespace

bool ReadObjBytes(const std::string& name, const char* data, size_t size,
                  standin::Document& document, ObjMaterials& materials, std::string& error,
                  std::ostream* progress, const ObjReadOptions& options) {
  try {
    return ParseAndBuild({name, data, size, -1}, nullptr, document, materials, error, progress,
                         options);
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
  bool ok;
  try {
    ok = ParseAndBuild({path, nullptr, static_cast<size_t>(info.st_size), fd}, &info, document,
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
