/*
 * Works out what happens to materials when the output's format differs from the input's. OBJ to
 * .mqo reads the looks out of the named libraries; .mqo to OBJ builds a library's text and
 * replaces the names in libraries with that one. When the format stays the same, the result is
 * empty and both out-parameters are left alone.
 */
#include "mesh_files/material_carry.h"

#include "mesh_files/library_paths.h"
#include "mesh_files/mtl_library.h"

MaterialCarry CarryMaterials(const std::string& path, const std::string& input_path,
                             const MeshFile& mesh_file, bool streamed,
                             std::vector<std::string>& libraries, std::string& library_text) {
  MaterialCarry carry;
  const MeshFormat format = OutputFormatOf(path);
  const std::string folder_of_output = streamed ? std::string() : path;
  if (format == MeshFormat::kMqo && mesh_file.format == MeshFormat::kObj) {
    carry.looks = ReadMaterialLooks(mesh_file.materials, input_path, folder_of_output,
                                    carry.not_carried, carry.unread_libraries);
  } else if (format == MeshFormat::kObj && mesh_file.format == MeshFormat::kMqo &&
             !mesh_file.materials.names.empty()) {
    if (streamed) {
      carry.not_carried.push_back("material colours and textures (no library beside a stream)");
      return carry;
    }
    std::vector<MaterialLook> looks = mesh_file.kept.material_looks;
    for (MaterialLook& look : looks) {
      if (!look.texture.empty()) look.texture = PathsFrom({look.texture}, input_path, path)[0];
    }
    library_text = MaterialLibraryText(mesh_file.materials.names, looks);
    const std::string library = MaterialLibraryPath(path);
    // Without a '/', rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    libraries = {library.substr(library.rfind('/') + 1)};
  }
  return carry;
}
