#include "cli/obj_writer.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "cli/float_text.h"

namespace {

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

std::string ColorChannelText(uint32_t packed, int channel) {
  // Four significant digits bring every byte back through round(c * 255).
  char text[16];
  std::snprintf(text, sizeof(text), "%.4g", ((packed >> (8 * channel)) & 0xFFu) / 255.0);
  return text;
}

bool AnyColor(const standin::Document& document) {
  for (int32_t i = 0; i < document.ObjectCount(); ++i) {
    const standin::Object* object = document.GetObject(i);
    if (object == nullptr) continue;
    for (int32_t f = 0; f < object->FaceCount(); ++f) {
      for (int32_t c = 0; c < object->FacePointCount(f); ++c) {
        if (object->FaceColor(f, c) != kOpaqueWhite) return true;
      }
    }
  }
  return false;
}

bool AnyUv(const standin::Document& document) {
  for (int32_t i = 0; i < document.ObjectCount(); ++i) {
    const standin::Object* object = document.GetObject(i);
    if (object == nullptr) continue;
    for (int32_t f = 0; f < object->FaceCount(); ++f) {
      for (int32_t c = 0; c < object->FacePointCount(f); ++c) {
        Coord2 uv = object->FaceCoordinate(f, c);
        if (uv.u != 0.0f || uv.v != 0.0f) return true;
      }
    }
  }
  return false;
}

std::string MaterialName(const ObjMaterials& materials, int32_t material) {
  if (material >= 0 && material < static_cast<int32_t>(materials.names.size())) {
    return materials.names[material];
  }
  return "material" + std::to_string(material);
}

}  // namespace

std::string WriteObj(const standin::Document& document, const ObjMaterials& materials,
                     ObjWriteReport& report) {
  report = ObjWriteReport();
  const bool write_colors = AnyColor(document);
  const bool write_uvs = AnyUv(document);
  std::string out = "# kerfmark\n";
  for (const std::string& library : materials.libraries) out += "mtllib " + library + "\n";

  int64_t vertex_base = 1, uv_base = 1;
  int32_t material = -1;  // the file's current material carries across objects
  for (int32_t i = 0; i < document.ObjectCount(); ++i) {
    const standin::Object* object = document.GetObject(i);
    if (object == nullptr) continue;
    out += "o " + object->name + "\n";
    if (!object->visible) (out += kHiddenMarker) += '\n';

    const int32_t vertex_count = object->VertexCount();
    std::vector<uint32_t> vertex_color(vertex_count, kOpaqueWhite);
    std::vector<char> vertex_seen(vertex_count, 0), vertex_mixed(vertex_count, 0);
    for (int32_t f = 0; f < object->FaceCount(); ++f) {
      std::vector<int32_t> points = object->FacePoints(f);
      for (size_t c = 0; c < points.size(); ++c) {
        int32_t v = points[c];
        if (v < 0 || v >= vertex_count) continue;
        uint32_t color = object->FaceColor(f, static_cast<int32_t>(c));
        if (!vertex_seen[v]) {
          vertex_seen[v] = 1;
          vertex_color[v] = color;
        } else if (vertex_color[v] != color) {
          vertex_mixed[v] = 1;
        }
      }
    }
    for (int32_t v = 0; v < vertex_count; ++v) {
      Point3 p = object->Vertex(v);
      out += "v " + FloatText(p.x) + " " + FloatText(p.y) + " " + FloatText(p.z);
      if (write_colors) {
        for (int channel = 0; channel < 3; ++channel) {
          out += " " + ColorChannelText(vertex_color[v], channel);
        }
      }
      out += "\n";
      report.mixed_color_vertices += vertex_mixed[v];
    }

    // Corners with equal coordinates share one vt line.
    std::map<std::pair<uint32_t, uint32_t>, int64_t> uv_index;
    std::vector<std::vector<int64_t>> face_uvs(object->FaceCount());
    if (write_uvs) {
      for (int32_t f = 0; f < object->FaceCount(); ++f) {
        for (int32_t c = 0; c < object->FacePointCount(f); ++c) {
          Coord2 uv = object->FaceCoordinate(f, c);
          uint32_t bits[2];
          std::memcpy(&bits[0], &uv.u, 4);
          std::memcpy(&bits[1], &uv.v, 4);
          auto found = uv_index.find({bits[0], bits[1]});
          if (found == uv_index.end()) {
            found = uv_index.emplace(std::make_pair(bits[0], bits[1]),
                                     uv_base + static_cast<int64_t>(uv_index.size())).first;
            out += "vt " + FloatText(uv.u) + " " + FloatText(uv.v) + "\n";
          }
          face_uvs[f].push_back(found->second);
        }
      }
    }

    for (int32_t f = 0; f < object->FaceCount(); ++f) {
      std::vector<int32_t> points = object->FacePoints(f);
      if (points.empty()) continue;
      if (object->FaceMaterial(f) != material) {
        material = object->FaceMaterial(f);
        out += material < 0 ? std::string("usemtl\n")
                            : "usemtl " + MaterialName(materials, material) + "\n";
      }
      out += points.size() == 1 ? "p" : points.size() == 2 ? "l" : "f";
      for (size_t c = 0; c < points.size(); ++c) {
        out += " " + std::to_string(vertex_base + points[c]);
        if (write_uvs) out += "/" + std::to_string(face_uvs[f][c]);
      }
      out += "\n";
    }
    vertex_base += vertex_count;
    uv_base += static_cast<int64_t>(uv_index.size());
  }
  return out;
}
