// The bytes of a file to be parsed, read into memory, and the errors of reading it.
#pragma once

#include <stddef.h>
#include <sys/stat.h>

#include <string>

namespace obj_read {

constexpr const char* kChangedWhileRead = "the file changed while it was read";

// The error line of a file too large for the memory at hand.
std::string OutOfMemory(const std::string& name, size_t size);

// Whether the file open at fd has another size or time than before says.
bool FileChanged(int fd, const struct stat& before);

// The bytes of a file, read (not mapped: a mapped file that shrinks faults the reader) into a
// buffer that grows with them. Reading stops after the first block that holds a NUL: the parser
// then refuses the line it is on, and the rest of a large binary file is never read.
class FileBytes {
 public:
  FileBytes() = default;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  ~FileBytes();
  // false with error set when the file cannot be read or changes while it is read. What follows
  // a first block without a NUL is read on threads threads, a block each at a time, straight
  // into its place.
  bool Read(int fd, const std::string& path, const struct stat& before, std::string& error,
            int threads);
  const char* data() const { return bytes_; }
  size_t size() const { return size_; }
  // Giving a large buffer's pages back takes a while: a thread of its own does it.
  void Release();

 private:
  bool ReadRest(int fd, const std::string& path, const struct stat& before, std::string& error,
                int threads);
  // By realloc: a large block moves by remapping its pages, not by copying them.
  bool Grow(size_t capacity);

  char* bytes_ = nullptr;
  size_t size_ = 0, capacity_ = 0;
};

}  // namespace obj_read
