/*
 * Reads the same bytes three ways: from a scratch file on one thread, from memory in small shares,
 * and from the file in shares. The plain read is the yardstick: the other two must match its
 * outcome and error text and, after a success, its mesh as WriteObj puts it out. Only then are the
 * plain document's faces checked, since the comparison already ties the other two to it.
 */
#include "obj_input_check.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "mesh_files/obj_reader.h"
#include "mesh_files/obj_writer.h"

namespace fuzz {

namespace {

// One scratch file per process, rewritten for every input and removed at exit.
class ScratchFile {
 public:
  // mkstemp replaces the six X's in place, so it needs the string's own writable buffer, and it
  // creates the file. The descriptor is closed at once because the check reopens the file by name.
  // An empty path tells of failure, and an unset or empty TMPDIR falls back to /tmp.
  ScratchFile() {
    const char* dir = getenv("TMPDIR");
    path_ = std::string(dir != nullptr && dir[0] != '\0' ? dir : "/tmp") + "/kerfmark-obj-XXXXXX";
    const int fd = mkstemp(&path_[0]);
    if (fd < 0) {
      path_.clear();
    } else {
      close(fd);
    }
  }
  ~ScratchFile() {
    if (!path_.empty()) unlink(path_.c_str());
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

std::string CheckObjInput(const uint8_t* data, size_t size) {
  // Static, so the file is made on the first call and later inputs reuse its name; "wb" cuts off
  // what a longer input left behind.
  static ScratchFile scratch;
  if (scratch.path().empty()) return "no scratch file";
  FILE* file = fopen(scratch.path().c_str(), "wb");
  if (file == nullptr) return "cannot write the scratch file";
  const bool written = fwrite(data, 1, size, file) == size;
  // fclose stands first so that the file is closed after a short write too. Its result matters
  // because buffered bytes may reach the disk only then.
  if (fclose(file) != 0 || !written) return "cannot write the scratch file";

  standin::Document document;
  ObjMaterials materials;
  std::string error;
  const bool read = ReadObj(scratch.path(), document, materials, error);
  // The same bytes in shares of a few bytes on three threads: the same mesh or the same error.
  standin::Document shared;
  ObjMaterials shared_materials;
  std::string shared_error;
  // The share size follows from the input's length and lies between 1 and 61, never 0: an input of
  // 200 bytes gives 200 % 61 = 17, so 18.
  const ObjReadOptions shares{3, 1 + size % 61};
  // Gets the scratch path as its name, as ReadObj does, since the error texts are compared whole.
  const bool shared_read = ReadObjBytes(scratch.path(), reinterpret_cast<const char*>(data), size,
                                        shared, shared_materials, shared_error, nullptr, shares);
  // Compared before the failure branch below, so inputs that are refused must also be refused
  // alike, with the same words.
  if (shared_read != read || shared_error != error) {
    return "read in shares: '" + shared_error + "', on one thread: '" + error + "'";
  }
  // And from the file, each share read by its own thread.
  standin::Document file_shared;
  ObjMaterials file_shared_materials;
  std::string file_shared_error;
  const bool file_shared_read = ReadObj(scratch.path(), file_shared, file_shared_materials,
                                        file_shared_error, nullptr, shares);
  if (file_shared_read != read || file_shared_error != error) {
    return "read from the file in shares: '" + file_shared_error + "', on one thread: '" + error +
           "'";
  }
  if (!read) {
    if (error.empty()) return "ReadObj failed without an error line";
    if (document.ObjectCount() != 0) return "a failed read left objects: " + error;
    return std::string();
  }
  ObjWriteReport report;
  // Comparing what the writer makes of each document spares a walk over objects, faces and
  // materials. The report is only a place for WriteObj's output and is not looked at.
  if (WriteObj(shared, shared_materials, report, 1) != WriteObj(document, materials, report, 1)) {
    return "the mesh read in shares differs from the one read on one thread";
  }
  if (WriteObj(file_shared, file_shared_materials, report, 1) !=
      WriteObj(document, materials, report, 1)) {
    return "the mesh read from the file in shares differs from the one read on one thread";
  }
  // An empty mesh is an error, so a read that succeeds brings a face.
  bool any_face = false;
  for (int32_t i = 0; i < document.ObjectCount(); ++i) {
    const standin::Object* object = document.GetObject(i);
    if (object == nullptr) continue;
    // Live faces alone count towards a mesh, while the loop below goes through every face index.
    any_face |= object->LiveFaceCount() > 0;
    for (int32_t f = 0; f < object->FaceCount(); ++f) {
      for (int32_t v : object->FacePoints(f)) {
        // With 4 vertices, corners 0 to 3 pass, and -1 or 4 is reported.
        if (v < 0 || v >= object->VertexCount()) {
          return "object " + std::to_string(i) + ", face " + std::to_string(f) + " names vertex " +
                 std::to_string(v) + " of " + std::to_string(object->VertexCount());
        }
      }
    }
  }
  return any_face ? std::string() : "a read that succeeded brought no face";
}

}  // namespace fuzz
