/*
 * Carries materials between the libraries an OBJ names and MaterialLook values. ReadMaterialLooks
 * passes each library to ReadLibrary, which fills one map shared by all of them, and then lines
 * the map up with the OBJ's material names so that look m belongs to name m. Unreadable libraries
 * and settings that are not carried do not stop the work; they are noted once each in the caller's
 * lists. MaterialLibraryText turns looks back into library text, and MaterialLibraryPath names the
 * file after the OBJ.
 */
#include "mesh_files/mtl_library.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "mesh_files/float_text.h"
#include "mesh_files/library_paths.h"
#include "mesh_files/mqo_text.h"
#include "mesh_files/regular_file.h"

namespace {

// A library is named by the OBJ, not by the user: one larger than this is not read.
constexpr size_t kMostLibraryBytes = size_t{64} << 20;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string Trimmed(const std::string& text, size_t from) {
  size_t begin = from, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// The numbers at the start of text, up to most.
int Numbers(const std::string& text, float* values, int most) {
  // Reading stops at the first word that is not a finite number, so callers compare the result
  // with the count they need: "0.5 0.5 x" gives 2, too few for Kd.
  int count = 0;
  size_t at = 0;
  while (count < most) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    size_t end = at;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    if (end == at || !ParseFiniteFloat(std::string_view(text).substr(at, end - at), values[count]))
      break;
    ++count;
    at = end;
  }
  return count;
}

// The file of a `map_Kd` argument: what follows its options (`-o 0 0 0`, `-clamp on`, ...).
std::string TextureFile(const std::string& argument) {
  // In "-o 0 0 0 -clamp on wood.png" the first pass steps over -o and its three numbers, the
  // second over -clamp and on, and wood.png is left.
  size_t at = 0;
  for (;;) {
    while (at < argument.size() && IsBlank(argument[at])) ++at;
    if (at >= argument.size() || argument[at] != '-') break;
    while (at < argument.size() && !IsBlank(argument[at])) ++at;  // the option
    // Its values: numbers, or one word such as on or off.
    for (bool first = true;; first = false) {
      size_t start = at;
      while (start < argument.size() && IsBlank(argument[start])) ++start;
      size_t end = start;
      while (end < argument.size() && !IsBlank(argument[end])) ++end;
      const std::string_view word = std::string_view(argument).substr(start, end - start);
      float number;
      const bool value =
          ParseFiniteFloat(word, number) || (first && (word == "on" || word == "off"));
      // A word that ends the argument is never taken as a value, since something must remain as
      // the file: "-s 1 2" gives the file 2.
      if (!value || end == argument.size()) break;
      at = end;
    }
  }
  return Trimmed(argument, at);
}

void Note(std::vector<std::string>& list, const std::string& what) {
  if (std::find(list.begin(), list.end(), what) == list.end()) list.push_back(what);
}

// One library's materials into by_name (the first description of a name holds).
void ReadLibrary(const std::string& bytes, const std::string& library_path,
                 const std::string& output_path, std::map<std::string, MaterialLook>& by_name,
                 std::vector<std::string>& skipped) {
  MaterialLook* look = nullptr;
  MaterialLook ignored;
  bool has_d = false;
  for (size_t at = 0; at < bytes.size();) {
    size_t end = bytes.find_first_of("\r\n", at);
    if (end == std::string::npos) end = bytes.size();
    const std::string line = Trimmed(bytes.substr(at, end - at), 0);
    // After "\r\n" the next pass starts at the "\n" and finds an empty line, which is skipped.
    at = end + 1;
    if (line.empty() || line[0] == '#') continue;
    size_t space = 0;
    while (space < line.size() && !IsBlank(line[space])) ++space;
    const std::string keyword = line.substr(0, space);
    const std::string rest = Trimmed(line, space);
    if (keyword == "newmtl") {
      // Pointers into a std::map stay valid as more names are added, so look can be held across
      // lines. The map outlives this call, so a name from an earlier library also counts as taken,
      // and its repeat is read into ignored.
      auto made = by_name.emplace(rest, MaterialLook());
      look = made.second ? &made.first->second : &ignored;
      look->described = true;
      has_d = false;
      continue;
    }
    // Settings ahead of the first newmtl belong to no material and are dropped without a note.
    if (look == nullptr) continue;
    float values[3];
    if (keyword == "Kd" && Numbers(rest, values, 3) == 3) {
      std::copy(values, values + 3, look->rgba);
    } else if (keyword == "d" && Numbers(rest, values, 1) == 1) {
      look->rgba[3] = values[0];
      has_d = true;
    } else if (keyword == "Tr" && Numbers(rest, values, 1) == 1) {
      // d wins over Tr in either order: a later d overwrites, an earlier one blocks this line. Tr
      // 0.2 alone gives an alpha of 0.8.
      if (!has_d) look->rgba[3] = 1.0f - values[0];
    } else if (keyword == "map_Kd" && !TextureFile(rest).empty()) {
      look->texture = PathsFrom({TextureFile(rest)}, library_path, output_path)[0];
    } else {
      // Also reached by a known keyword whose values do not parse, such as Kd with two numbers;
      // the look then keeps what it had.
      Note(skipped, keyword);
    }
  }
}

}  // namespace

std::vector<MaterialLook> ReadMaterialLooks(const ObjMaterials& materials,
                                            const std::string& input_path,
                                            const std::string& output_path,
                                            std::vector<std::string>& not_carried,
                                            std::vector<std::string>& unread) {
  std::map<std::string, MaterialLook> by_name;
  std::vector<std::string> skipped;
  // Without a slash rfind gives npos, and npos + 1 is 0, so the folder is empty and library paths
  // are used as they stand.
  const std::string folder = input_path.substr(0, input_path.rfind('/') + 1);
  for (const LibraryName& name : LibraryNames(materials.libraries, input_path)) {
    const std::string path = name.path.front() == '/' ? name.path : folder + name.path;
    std::error_code failed;
    std::string bytes, error;
    // file_size answers -1 on failure.
    if (!std::filesystem::is_regular_file(path, failed) ||
        std::filesystem::file_size(path, failed) > kMostLibraryBytes ||
        !ReadRegularFile(path, bytes, error)) {
      Note(unread, name.path);
      continue;
    }
    ReadLibrary(bytes, path, output_path, by_name, skipped);
  }
  if (!skipped.empty()) {
    // All libraries share one note, such as "material settings (Ks, Ns)".
    std::string what = "material settings (";
    for (size_t i = 0; i < skipped.size(); ++i) what += (i == 0 ? "" : ", ") + skipped[i];
    Note(not_carried, what + ")");
  }
  std::vector<MaterialLook> looks;
  // A name that no library describes still gets a default look, which keeps the two lists in step.
  for (const std::string& name : materials.names) {
    auto found = by_name.find(name);
    looks.push_back(found != by_name.end() ? found->second : MaterialLook());
  }
  return looks;
}

std::string MaterialLibraryText(const std::vector<std::string>& names,
                                const std::vector<MaterialLook>& looks) {
  std::string text = "# kerfmark\n";
  auto number = [&text](float value) {
    text += ' ';
    text += FloatText(value);
  };
  for (size_t m = 0; m < names.size(); ++m) {
    const MaterialLook look = m < looks.size() ? looks[m] : MaterialLook();
    text += "newmtl " + names[m] + "\nKd";
    for (int channel = 0; channel < 3; ++channel) number(look.rgba[channel]);
    // Alpha is written as d, which ReadLibrary takes as it is, without the subtraction Tr needs.
    text += "\nd";
    number(look.rgba[3]);
    text += "\n";
    if (!look.texture.empty()) text += "map_Kd " + look.texture + "\n";
  }
  return text;
}

std::string MaterialLibraryPath(const std::string& obj_path) {
  const size_t slash = obj_path.rfind('/');
  const size_t dot = obj_path.rfind('.');
  // The dot must lie after the last slash with a character between them: "a.b/c" and "dir/.obj"
  // get .mtl added at the end, while "dir/part.obj" becomes "dir/part.mtl".
  const bool has_extension =
      dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return (has_extension ? obj_path.substr(0, dot) : obj_path) + ".mtl";
}
