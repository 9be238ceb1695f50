/*
 * Serialises patches of a document into one binary string. WholeDocument makes a full patch list,
 * and EncodeMesh turns such a list into words through WordWriter, asking FaceColor for each
 * corner's colour. The sections of a patch depend on one another: counts come before the data they
 * size, and the face loops walk the same slots in the same order, so that a reader can match them
 * up.
 */
#include "view/mesh_patch.h"

#include <string.h>

#include <algorithm>

#include "mesh_files/color_byte.h"

namespace {

class WordWriter {
 public:
  void Word(uint32_t value) { Bytes(&value, sizeof(value)); }
  void Float(float value) { Bytes(&value, sizeof(value)); }
  // Appends at the current end, in the host's byte order and with no padding between values.
  void Bytes(const void* data, size_t size) {
    const size_t at = out_.size();
    out_.resize(at + size);
    memcpy(&out_[at], data, size);
  }
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
};

// The corner's own colour wins, then the face's material. A material index outside the table,
// negative or past its end, falls through to grey.
uint32_t FaceColor(const standin::Object& object, int32_t face, int32_t corner,
                   const std::vector<uint32_t>& material_colors) {
  const uint32_t color = object.FaceColor(face, corner);
  if (color != kNoCornerColor) return color;
  const int32_t material = object.FaceMaterial(face);
  if (material >= 0 && static_cast<size_t>(material) < material_colors.size()) {
    return material_colors[material];
  }
  return kPlainGrey;
}

}  // namespace

std::vector<ObjectPatch> WholeDocument(const standin::Document& document) {
  std::vector<ObjectPatch> patches;
  for (int32_t i = 0; i < document.ObjectCount(); ++i) {
    ObjectPatch patch;
    patch.object = i;
    patches.push_back(patch);
  }
  return patches;
}

std::string EncodeMesh(const standin::Document& document, const std::vector<ObjectPatch>& patches,
                       bool is_change, int64_t revision,
                       const std::vector<uint32_t>& material_colors,
                       const CornerNormalSource& normals) {
  WordWriter out;
  out.Word(kMeshMagic);
  out.Word(is_change ? 1u : 0u);
  // Only the low 32 bits are sent: revision 4294967297 arrives as 1.
  out.Word(static_cast<uint32_t>(revision));
  out.Word(static_cast<uint32_t>(document.ObjectCount()));
  out.Word(static_cast<uint32_t>(patches.size()));
  static const standin::Object kEmpty;
  for (const ObjectPatch& patch : patches) {
    // A null object still gets its patch, built from kEmpty as hidden and without vertices or
    // faces, so the patch count in the header stays true.
    const standin::Object* found = document.GetObject(patch.object);
    const standin::Object& object = found != nullptr ? *found : kEmpty;
    const int32_t slot_from = patch.from_scratch ? 0 : patch.slot_from;
    const std::vector<Point3> smooth = normals && found != nullptr
                                           ? normals(object, patch.object, slot_from)
                                           : std::vector<Point3>();
    out.Word(static_cast<uint32_t>(patch.object));
    out.Word((found != nullptr && object.visible ? 1u : 0u) | (patch.from_scratch ? 2u : 0u) |
             (smooth.empty() ? 0u : 4u));
    const int32_t vertex_from = patch.from_scratch ? 0 : patch.vertex_from;
    // A start past the end gives 0, not a negative count that would wrap to a huge word.
    const int32_t new_vertices = std::max(0, object.VertexCount() - vertex_from);
    out.Word(static_cast<uint32_t>(vertex_from));
    out.Word(static_cast<uint32_t>(new_vertices));
    if (new_vertices > 0) {
      out.Bytes(object.positions.data() + vertex_from, sizeof(Point3) * new_vertices);
    }
    out.Word(static_cast<uint32_t>(patch.removed_slots.size()));
    for (int32_t slot : patch.removed_slots) out.Word(static_cast<uint32_t>(slot));
    const int32_t new_slots = std::max(0, object.FaceCount() - slot_from);
    out.Word(static_cast<uint32_t>(slot_from));
    out.Word(static_cast<uint32_t>(new_slots));
    // Slots of 3, 0 and 4 points send the counts 3, 0, 4, the total 7, then 7 vertex indices and 7
    // colours.
    uint32_t corners = 0;
    for (int32_t f = slot_from; f < slot_from + new_slots; ++f) {
      const int32_t count = object.FacePointCount(f);
      out.Word(static_cast<uint32_t>(count));
      corners += static_cast<uint32_t>(count);
    }
    out.Word(corners);
    for (int32_t f = slot_from; f < slot_from + new_slots; ++f) {
      const int32_t count = object.FacePointCount(f);
      // An empty slot has sent its count of 0 already; its first_corner is not used.
      if (count == 0) continue;
      out.Bytes(object.corner_vertices.data() + object.faces[f].first_corner,
                sizeof(int32_t) * count);
    }
    for (int32_t f = slot_from; f < slot_from + new_slots; ++f) {
      const int32_t count = object.FacePointCount(f);
      for (int32_t c = 0; c < count; ++c) out.Word(FaceColor(object, f, c, material_colors));
    }
    // The length is taken as given, so the source must return exactly as many normals as the
    // corner total above.
    if (!smooth.empty()) out.Bytes(smooth.data(), sizeof(Point3) * smooth.size());
  }
  return out.Take();
}
