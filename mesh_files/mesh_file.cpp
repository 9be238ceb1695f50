/*
 * Chooses the reader or writer for a mesh file's format and collects what the output cannot hold.
 * ReadMeshFile fills a MeshFile beside the document, and WriteMeshFile later needs that same
 * MeshFile: its format decides between patching the kept .mqo bytes and building a new document.
 * OBJ text goes to the sink from its own writer, while .mqo text is built whole and then sent in
 * pieces. NotHeldNote turns the collected report into one line.
 */
#include "mesh_files/mesh_file.h"

#include <algorithm>

#include "mesh_files/mqo_reader.h"
#include "mesh_files/mqo_writer.h"
#include "mesh_files/obj_reader.h"
#include "mesh_files/regular_file.h"

namespace {

// 4 MiB: a text of 9 MiB reaches the sink as 4, 4 and 1.
constexpr size_t kPiece = size_t{4} << 20;

// Only the path's letters are lowered, so extension must be given in lower case.
bool EndsWith(const std::string& path, const char* extension) {
  const size_t n = std::char_traits<char>::length(extension);
  if (path.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = path[path.size() - n + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != extension[i]) return false;
  }
  return true;
}

MeshFormat InputFormatOf(const std::string& path) {
  if (EndsWith(path, ".mqo")) return MeshFormat::kMqo;
  if (EndsWith(path, ".obj")) return MeshFormat::kObj;
  // The content is looked at only when the extension settles nothing; whatever does not start like
  // a .mqo is read as OBJ.
  char start[64];
  const size_t got = ReadRegularFileStart(path, start, sizeof(start));
  return StartsLikeMqo(start, got) ? MeshFormat::kMqo : MeshFormat::kObj;
}

bool SendInPieces(const std::string& text, const ObjTextSink& sink) {
  for (size_t at = 0; at < text.size(); at += kPiece) {
    if (!sink(text.data() + at, std::min(kPiece, text.size() - at))) return false;
  }
  return true;
}

}  // namespace

MeshFormat OutputFormatOf(const std::string& path) {
  return EndsWith(path, ".mqo") ? MeshFormat::kMqo : MeshFormat::kObj;
}

bool ReadMeshFile(const std::string& path, standin::Document& document, MeshFile& file,
                  std::string& error, std::ostream* progress, const ObjReadOptions& options) {
  file.format = InputFormatOf(path);
  if (file.format == MeshFormat::kObj) {
    return ReadObj(path, document, file.materials, error, progress, options);
  }
  if (!ReadMqo(path, document, file.materials, file.kept, error)) return false;
  file.material_colors = file.kept.material_colors;
  return true;
}

bool WriteMeshFile(const standin::Document& document, const MeshFile& source, MeshFormat format,
                   MeshWriteReport& report, const ObjTextSink& sink, std::string& error,
                   int threads, const std::vector<std::string>* libraries,
                   const MaterialCarry* carry) {
  // Cleared first, so that false with an empty error can mean that the sink refused.
  error.clear();
  const std::vector<std::string> none;
  const std::vector<std::string>& not_carried = carry != nullptr ? carry->not_carried : none;
  if (format == MeshFormat::kObj) {
    if (source.format == MeshFormat::kMqo) {
      report.not_held = source.kept.beyond_obj;
      report.not_held.insert(report.not_held.end(), not_carried.begin(), not_carried.end());
    }
    return WriteObjTo(document, source.materials, report.obj, sink, threads, libraries);
  }
  std::string text;
  if (source.format == MeshFormat::kMqo) {
    // This fails before the sink has received anything, so a refused document leaves no partial
    // output.
    if (!WriteMqoOver(document, source.kept, text, error)) return false;
  } else {
    MqoNewReport made;
    text = WriteNewMqo(document, source.materials, source.material_colors, made,
                       carry != nullptr ? &carry->looks : nullptr);
    report.not_held = std::move(made.not_held);
    if (carry != nullptr) {
      report.unread_libraries = carry->unread_libraries;
      // Put in front, so the note names the materials before what the writer itself found.
      report.not_held.insert(report.not_held.begin(), not_carried.begin(), not_carried.end());
    } else if (!source.materials.libraries.empty()) {
      // Without carry no look was read from the libraries, so they are reported as lost as a
      // whole.
      report.not_held.insert(report.not_held.begin(), "material libraries (mtllib)");
    }
  }
  return SendInPieces(text, sink);
}

std::string NotHeldNote(const MeshWriteReport& report, MeshFormat format) {
  if (report.not_held.empty()) return "";
  std::string note =
      std::string("note: ") + (format == MeshFormat::kObj ? "OBJ" : ".mqo") + " has no place for ";
  // Entries "a" and "b" for OBJ give "note: OBJ has no place for a, b; they are not written".
  for (size_t i = 0; i < report.not_held.size(); ++i) {
    note += (i == 0 ? "" : ", ") + report.not_held[i];
  }
  return note + "; they are not written";
}
