// kerfmark_read_peer READER FILE [THREADS]: one reading of FILE by one reader, its seconds on
// standard output ("seconds 0.123 items 456"). The benchmark runs it as a child, pinned to the
// cores it is measuring, so every reading starts in a fresh process. Readers: kerfmark (the
// command line's read stage), the bytes read once, mmap and a scan for every line end, and the
// peer parsers whose sources were at hand when this was built.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "mesh_files/obj_reader.h"

#ifdef KERFMARK_PEER_RAPIDOBJ
#include "rapidobj/rapidobj.hpp"
#endif
#ifdef KERFMARK_PEER_FAST_OBJ
#include "fast_obj/fast_obj.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;

// Something each reader produced, so that nothing is optimised away and runs can be compared.
struct Outcome {
  bool ok = false;
  uint64_t items = 0;
};

Outcome ReadOnce(const char* path) {
  Outcome outcome;
  const int fd = open(path, O_RDONLY);
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0) return outcome;
  const size_t size = static_cast<size_t>(info.st_size);
  std::unique_ptr<char[]> bytes(new char[size + 1]);
  size_t done = 0;
  while (done < size) {
    const ssize_t got = read(fd, bytes.get() + done, size - done);
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  close(fd);
  outcome.ok = done == size;
  outcome.items = static_cast<unsigned char>(bytes[size / 2]);
  return outcome;
}

Outcome MapAndScan(const char* path) {
  Outcome outcome;
  const int fd = open(path, O_RDONLY);
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0) return outcome;
  const size_t size = static_cast<size_t>(info.st_size);
  void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  close(fd);
  if (mapped == MAP_FAILED) return outcome;
  const char* at = static_cast<const char*>(mapped);
  const char* end = at + size;
  while (at < end) {
    const char* newline = static_cast<const char*>(std::memchr(at, '\n', end - at));
    if (newline == nullptr) break;
    ++outcome.items;
    at = newline + 1;
  }
  munmap(mapped, size);
  outcome.ok = true;
  return outcome;
}

Outcome Kerfmark(const char* path, int threads) {
  Outcome outcome;
  standin::Document document;
  ObjMaterials materials;
  std::string error;
  ObjReadOptions options;
  options.threads = threads;
  outcome.ok = ReadObj(path, document, materials, error, nullptr, options);
  if (!outcome.ok) std::fprintf(stderr, "%s\n", error.c_str());
  for (int32_t i = 0; i < document.ObjectCount(); ++i) {
    outcome.items += static_cast<uint64_t>(document.GetObject(i)->FaceCount());
  }
  return outcome;
}

#ifdef KERFMARK_PEER_RAPIDOBJ
Outcome Rapidobj(const char* path) {
  Outcome outcome;
  const rapidobj::Result result = rapidobj::ParseFile(path);
  outcome.ok = !result.error;
  for (const rapidobj::Shape& shape : result.shapes) {
    outcome.items += shape.mesh.num_face_vertices.size();
  }
  return outcome;
}
#endif

#ifdef KERFMARK_PEER_FAST_OBJ
Outcome FastObj(const char* path) {
  Outcome outcome;
  fastObjMesh* mesh = fast_obj_read(path);
  outcome.ok = mesh != nullptr;
  if (mesh != nullptr) {
    outcome.items = mesh->face_count;
    fast_obj_destroy(mesh);
  }
  return outcome;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: kerfmark_read_peer kerfmark|read-once|mmap-scan|rapidobj|fast_obj FILE "
                 "[THREADS]\n");
    return 2;
  }
  const std::string reader = argv[1];
  const char* path = argv[2];
  const int threads = argc > 3 ? std::atoi(argv[3]) : 0;
  const Clock::time_point start = Clock::now();
  Outcome outcome;
  if (reader == "kerfmark") {
    outcome = Kerfmark(path, threads);
  } else if (reader == "read-once") {
    outcome = ReadOnce(path);
  } else if (reader == "mmap-scan") {
    outcome = MapAndScan(path);
#ifdef KERFMARK_PEER_RAPIDOBJ
  } else if (reader == "rapidobj") {
    outcome = Rapidobj(path);
#endif
#ifdef KERFMARK_PEER_FAST_OBJ
  } else if (reader == "fast_obj") {
    outcome = FastObj(path);
#endif
  } else {
    std::fprintf(stderr, "kerfmark_read_peer: no reader '%s' in this build\n", reader.c_str());
    return 2;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!outcome.ok) return 1;
  std::printf("seconds %.6f items %llu\n", seconds, static_cast<unsigned long long>(outcome.items));
  return 0;
}
