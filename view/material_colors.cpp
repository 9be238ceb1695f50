#include "view/material_colors.h"

#include <tiny_obj_loader.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "mesh_files/color_byte.h"
#include "mesh_files/library_paths.h"
#include "view/mesh_patch.h"

namespace {

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A material library is named by the OBJ, not by the user: only a regular file of sane size is
// read, never a FIFO or a device that would block or never end.
constexpr std::uintmax_t kMaxLibraryBytes = std::uintmax_t{64} << 20;

bool ReadableLibrary(const std::string& path) {
  std::error_code failed;
  // file_size answers -1 on failure.
  return std::filesystem::is_regular_file(path, failed) &&
         std::filesystem::file_size(path, failed) <= kMaxLibraryBytes;
}

}  // namespace

std::vector<uint32_t> MaterialColors(const std::string& obj_path, const ObjMaterials& materials) {
  std::map<std::string, uint32_t> by_name;
  for (const LibraryName& library : LibraryNames(materials.libraries, obj_path)) {
    const std::string path =
        library.path.front() == '/' ? library.path : DirectoryOf(obj_path) + library.path;
    if (!ReadableLibrary(path)) continue;
    std::ifstream in(path);
    if (!in) continue;
    std::map<std::string, int> index;
    std::vector<tinyobj::material_t> read;
    std::string warning, error;
    tinyobj::LoadMtl(&index, &read, &in, &warning, &error);
    for (const tinyobj::material_t& material : read) {
      const float rgb[3] = {material.diffuse[0], material.diffuse[1], material.diffuse[2]};
      by_name.emplace(material.name, PackedOpaqueColor(rgb));
    }
  }
  std::vector<uint32_t> colors;
  for (const std::string& name : materials.names) {
    auto found = by_name.find(name);
    colors.push_back(found != by_name.end() ? found->second : kPlainGrey);
  }
  return colors;
}
