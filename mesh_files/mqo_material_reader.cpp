/*
 * Turns the lines of a material chunk into three parallel lists: names go to the caller's
 * ObjMaterials, packed colours and looks to the document being read. ReadMqoMaterials walks the
 * lines up to the closing '}' and holds them to the announced count, while ReadMaterialLine splits
 * one line into its quoted name and its attributes. Attributes other than `col` and `tex` gather
 * in one list across the chunk and are reported together at its end.
 */
#include "mesh_files/mqo_material_reader.h"

#include <algorithm>
#include <string>
#include <vector>

#include "mesh_files/color_byte.h"

namespace {

// One material line: its name, its colour packed red lowest, its look; settings gets the names
// of its other attributes not yet there.
bool ReadMaterialLine(MqoReading& reading, const MqoLine& line, ObjMaterials& materials,
                      std::vector<std::string>& settings) {
  MqoTokens tokens(line);
  std::string_view name;
  if (!tokens.Next(name) || name.size() < 2 || name.front() != '"' || name.back() != '"') {
    return reading.Fail(line.number, "a material line starts with its quoted name");
  }
  // A line that succeeds adds one name, one colour and one look, so the same index means the same
  // material in all three lists.
  materials.names.emplace_back(name.substr(1, name.size() - 2));
  uint32_t color = 0xFFFFFFFFu;
  MaterialLook look;
  look.described = true;
  MqoAttribute attribute;
  MqoAttributes attributes(tokens.Rest());
  while (attributes.Next(attribute)) {
    if (Same(attribute.name, "tex")) {
      const std::string_view file = attribute.values;
      if (file.size() >= 2 && file.front() == '"' && file.back() == '"') {
        look.texture = std::string(file.substr(1, file.size() - 2));
      }
      continue;
    }
    if (!Same(attribute.name, "col")) {
      if (std::find(settings.begin(), settings.end(), attribute.name) == settings.end()) {
        settings.emplace_back(attribute.name);
      }
      continue;
    }
    float rgba[4];
    if (!MqoReading::ReadFloats(attribute, rgba, 4)) {
      return reading.Fail(line.number, "col() of a material needs four numbers");
    }
    std::copy(rgba, rgba + 4, look.rgba);
    // Bytes 10, 20, 30 and FF (hex) pack to FF302010. A later col() on the line replaces an
    // earlier one, and a line without one keeps FFFFFFFF.
    color = NearestColorByte(rgba[0]) | NearestColorByte(rgba[1]) << 8 |
            NearestColorByte(rgba[2]) << 16 | NearestColorByte(rgba[3]) << 24;
  }
  // Next() returns false both at the end of the line and at a malformed attribute; only ok() tells
  // them apart.
  if (!attributes.ok()) return reading.Fail(line.number, "unbalanced '(' in a material line");
  reading.out().material_colors.push_back(color);
  reading.out().material_looks.push_back(std::move(look));
  return true;
}

}  // namespace

bool ReadMqoMaterials(MqoReading& reading, const MqoLine& open, ObjMaterials& materials) {
  MqoSpan span;
  int64_t count = 0;
  if (!reading.ReadCount(open, span, count)) return false;
  MqoLine line;
  int64_t seen = 0;
  std::vector<std::string> settings;  // attributes other than col and tex, in order
  for (;;) {
    if (!reading.lines().Next(line)) return reading.Unclosed(open);
    if (line.Blank()) continue;
    if (line.Closes()) break;
    // Tested before the line is read, so the error points at the first surplus material.
    if (seen == count) {
      return reading.Fail(line.number, "more materials than the count " + MqoReading::Text(count));
    }
    ++seen;
    if (!ReadMaterialLine(reading, line, materials, settings)) return false;
  }
  // A material's colour and texture are carried to OBJ; the rest is named.
  if (!settings.empty()) {
    std::string names;
    for (const std::string& name : settings) names += (names.empty() ? "" : ", ") + name;
    reading.Beyond("material settings (" + names + ")");
  }
  if (seen != count) {
    return reading.Fail(open.number, "the count " + MqoReading::Text(count) +
                                         " announces more materials than the " +
                                         MqoReading::Text(seen) + " given");
  }
  return true;
}
