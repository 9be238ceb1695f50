// The mesh's texts and files: the page's mesh answer and download, Save to the -o file and the
// recovery copy.
#include <cmath>

#include "mesh_files/atomic_file.h"
#include "mesh_files/file_identity.h"
#include "mesh_files/library_paths.h"
#include "mesh_files/material_carry.h"
#include "mesh_files/mqo_writer.h"
#include "mesh_files/mtl_library.h"
#include "view/recovery_path.h"
#include "view/shading.h"
#include "view/view_session.h"

// Checks that can refuse run before anything is written, and the stamp, note and saved revision
// move only after the commit, so a refused or failed save leaves the document counted as it was.
PageAnswer ViewSession::Save(const std::string& client, bool replace_changed) {
  if (files_.output_path.empty()) return Refuse(409, "no output file: start with -o OUT.obj");
  if (!replace_changed && StampOf(files_.output_path) != output_stamp_) {
    PageAnswer refused = Refuse(409, files_.output_path +
                                         " was changed by another program since it was read or "
                                         "last saved: not saved");
    // Sets this 409 apart from the others here: it is the one that the same request with
    // replace_changed gets past.
    refused.body["conflict"] = true;
    return refused;
  }
  std::string text, library_text, error;
  if (!MeshText(OutputFormatOf(files_.output_path), files_.output_path, text, error,
                &library_text)) {
    return Refuse(409, error);
  }
  // An OBJ saved from a document takes its materials' looks in a library beside it, as the
  // command writes one; both files are whole before either replaces anything.
  const std::string library_path = MaterialLibraryPath(files_.output_path);
  if (!library_text.empty() && SameFile(library_path, files_.input_path)) {
    return Refuse(409, library_path +
                           ": the material library beside the output would replace "
                           "the input: not saved");
  }
  PendingFile file, library_file;
  // The order carries the guarantee: a commit runs only once each needed Write has succeeded, and
  // the library is touched only when there is text for it.
  if (!file.Write(files_.output_path, text, error) ||
      (!library_text.empty() && !library_file.Write(library_path, library_text, error)) ||
      !(library_text.empty() ? file.Commit(error)
                             : CommitTogether({&file, &library_file}, error))) {
    return Refuse(500, error);
  }
  // Taken again after the commit, or the next Save would mistake this write for another program's
  // change.
  output_stamp_ = StampOf(files_.output_path);
  saved_note_ =
      "saved " + files_.output_path + (library_text.empty() ? "" : " and " + library_path);
  // Unsaved compares revisions, not meshes: saved at 5, an undo makes 6 and a redo 7, which counts
  // as unsaved although the mesh is the saved one.
  saved_revision_ = revision_;
  return Answer(client);
}

// Leaves saved_revision_ and output_stamp_ alone, so the document still counts as unsaved
// afterwards.
bool ViewSession::WriteRecovery(std::string& path, std::string& error) const {
  const std::string& beside = files_.output_path.empty() ? files_.input_path : files_.output_path;
  const MeshFormat format =
      files_.output_path.empty() ? DownloadFormat() : OutputFormatOf(files_.output_path);
  std::string text;
  if (!MeshText(format, beside, text, error)) return false;
  // Set before the write, so after a false return path may name a file that was not made.
  path = RecoveryPath(beside, format == MeshFormat::kMqo ? ".mqo" : ".obj");
  if (path.empty()) {
    error = "no free name for a recovery copy beside " + beside;
    return false;
  }
  PendingFile file;
  return file.Write(path, text, error) && file.Commit(error);
}

CornerNormalSource ViewSession::SmoothNormals() const {
  return [this](const standin::Object& object, int32_t slot, int32_t from) {
    std::vector<Point3> normals = CornerNormals(object, ShadingOf(mesh_file_, slot), from);
    // All flat: the page takes the faces' own.
    for (const Point3& n : normals) {
      // One finite normal is enough to send the whole list, with any non-finite entries left in
      // it.
      if (std::isfinite(n.x)) return normals;
    }
    return std::vector<Point3>();
  };
}

// ChangeMark without the saved revision: saving changes no text, so it must not force a new one.
std::array<int64_t, 3> ViewSession::DocumentMark() const {
  return {revision_, document_.current_object, document_.options.cur_obj_only};
}

template <typename Make>
std::shared_ptr<const std::string> ViewSession::Share(SharedText& shared, Make make) const {
  // Locked once and kept, so the text cannot expire between the test and the return. The mark is
  // tested too, because a slow reader may keep a text of an older document alive.
  std::shared_ptr<const std::string> text = shared.text.lock();
  if (text == nullptr || shared.made != DocumentMark()) {
    text = std::make_shared<const std::string>(make());
    shared = SharedText{DocumentMark(), text};
  }
  return text;
}

std::shared_ptr<const std::string> ViewSession::SharedMesh(int64_t since) const {
  // At revision 7 after a cut, since 6 gets the patch; 5 or 7 gets the whole mesh, as does any
  // value after undo or redo, which empty last_patch_.
  if (since == revision_ - 1 && !last_patch_.empty()) {
    return Share(patch_, [this] { return last_patch_; });
  }
  return Share(whole_mesh_, [this] {
    return EncodeMesh(document_, WholeDocument(document_), false, revision_, material_colors_,
                      SmoothNormals());
  });
}

// The writer delivers its output in pieces that are appended to text, so use text only when this
// returns true.
bool ViewSession::MeshText(MeshFormat format, const std::string& output_path, std::string& text,
                           std::string& error, std::string* library_text) const {
  MeshWriteReport report;
  text.clear();
  std::vector<std::string> libraries =
      LibrariesFrom(mesh_file_.materials.libraries, files_.input_path, output_path);
  MaterialCarry carry;
  if (library_text != nullptr) {
    carry =
        CarryMaterials(output_path, files_.input_path, mesh_file_, false, libraries, *library_text);
  }
  return WriteMeshFile(
      document_, mesh_file_, format, report,
      [&text](const char* data, size_t size) {
        text.append(data, size);
        return true;
      },
      error, 0, &libraries, &carry);
}

// Judged on the document as it is now, so the format can change with edits. The reason for falling
// back to OBJ is dropped.
MeshFormat ViewSession::DownloadFormat() const {
  std::string error;
  return mesh_file_.format == MeshFormat::kMqo && CheckMqoOver(document_, mesh_file_.kept, error)
             ? MeshFormat::kMqo
             : MeshFormat::kObj;
}

std::shared_ptr<const std::string> ViewSession::SharedObjText() const {
  return Share(download_, [this] {
    // Handed to the browser, which puts it where it will: the libraries are named as they lie.
    std::string text, error;
    MeshText(DownloadFormat(), std::string(), text, error);
    return text;
  });
}

std::string ViewSession::DownloadName() const {
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole path.
  std::string name = files_.input_path.substr(files_.input_path.rfind('/') + 1);
  // A bare ".obj" is not longer than 4, so it keeps its letters and becomes "_obj".
  if (name.size() > 4 &&
      (OutputFormatOf(name) == MeshFormat::kMqo || name.compare(name.size() - 4, 4, ".obj") == 0)) {
    name.resize(name.size() - 4);
  }
  std::string safe;
  // Works byte by byte: "knife v2" becomes "knife_v2", and isalnum needs the cast because a
  // negative char is undefined for it.
  for (char c : name)
    safe += (isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
  return (safe.empty() ? std::string("mesh") : safe) +
         (DownloadFormat() == MeshFormat::kMqo ? "-cut.mqo" : "-cut.obj");
}
