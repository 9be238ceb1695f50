/*
 * Formats one planned piece of an OBJ text into the caller's buffer. Make looks up the object's
 * plan and passes the piece's range to the method for its section, which asks PieceOut for room,
 * writes a line there and reports where it ended. Coordinates and normals are written in the order
 * of their numbers, and Faces refers to them by those same numbers and the plan's bases, so the
 * plans must be numbered before these sections are made. Nothing is remembered between pieces:
 * Faces works out from the plan and the earlier faces what is in force where it starts.
 */
#include "mesh_files/obj_text_maker.h"

#include <cmath>
#include <cstring>

namespace {

// An index outside the list, -1 included, gives an empty text.
std::string TextOf(const std::vector<std::string>& texts, int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < texts.size() ? texts[index] : std::string();
}

// A material number past the names still gets a name of its own: with three names, material 5 is
// written as material5.
std::string MaterialName(const ObjMaterials& materials, int32_t material) {
  if (material >= 0 && material < static_cast<int32_t>(materials.names.size())) {
    return materials.names[material];
  }
  return "material" + std::to_string(material);
}

}  // namespace

size_t ObjTextMaker::Make(const ObjPiece& piece, std::vector<char>& buffer) const {
  PieceOut out(buffer);
  const ObjObjectPlan& plan = plans_[piece.object];
  switch (piece.section) {
    case ObjSection::kHead:
      out.Text("# kerfmark\n");
      for (const std::string& library : libraries_) {
        out.Text("mtllib " + library + "\n");
      }
      break;
    case ObjSection::kObject:
      // What came before any `o` or `g` line is written without one, as it was.
      if (piece.object != 0 || !materials_.first_unnamed) {
        out.Text((materials_.groups_are_objects ? "g " : "o ") + plan.object->name + "\n");
      }
      if (!plan.object->visible) out.Text(std::string(kHiddenMarker) + "\n");
      break;
    case ObjSection::kVertices: Vertices(plan, piece.begin, piece.end, out); break;
    case ObjSection::kUvs: Uvs(plan, piece.begin, piece.end, out); break;
    case ObjSection::kNormals: Normals(plan, piece.begin, piece.end, out); break;
    case ObjSection::kFaces: Faces(plan, piece.begin, piece.end, out); break;
  }
  return out.size();
}

void ObjTextMaker::Vertices(const ObjObjectPlan& plan, size_t begin, size_t end,
                            PieceOut& out) const {
  const ChannelTexts& channels = Channels();
  FloatTexts x_texts, y_texts, z_texts;
  for (size_t v = begin; v < end; ++v) {
    const Point3 p = plan.object->positions[v];
    char* at = out.Line();
    *at++ = 'v';
    *at++ = ' ';
    at = x_texts.Put(p.x, at);
    *at++ = ' ';
    at = y_texts.Put(p.y, at);
    *at++ = ' ';
    at = z_texts.Put(p.z, at);
    const ObjObjectExtras* extras = plan.extras;
    // The text read is used only while the vertex still has the colour read with it, so an edited
    // colour is written anew. Entries 2v and 2v + 1 are where the text starts and ends in
    // color_texts: vertex 5 uses entries 10 and 11. A vertex past the read ones, an empty text or
    // one of 256 bytes or more takes the branch below.
    if (write_colors_ && extras != nullptr && v < extras->read_colors.size() &&
        extras->read_colors[v] == plan.vertex_color[v] &&
        extras->color_text_spans[2 * v + 1] > extras->color_text_spans[2 * v] &&
        extras->color_text_spans[2 * v + 1] - extras->color_text_spans[2 * v] < 256) {
      // A colour as it was read is written with the text it had.
      const uint32_t start = extras->color_text_spans[2 * v];
      const uint32_t length = extras->color_text_spans[2 * v + 1] - start;
      *at++ = ' ';
      std::memcpy(at, materials_.color_texts.data() + start, length);
      at += length;
    } else if (write_colors_) {
      for (int channel = 0; channel < 3; ++channel) {
        // The lowest byte is written first: 0x030201 gives the texts of 1, 2 and 3.
        const uint32_t byte = (plan.vertex_color[v] >> (8 * channel)) & 0xFFu;
        *at++ = ' ';
        // The whole fixed-size entry is copied, but at moves on by the text's own length, so the
        // next write covers the surplus.
        std::memcpy(at, channels.text[byte], sizeof(channels.text[byte]));
        at += channels.length[byte];
      }
    }
    *at++ = '\n';
    out.Done(at);
  }
}

void ObjTextMaker::Uvs(const ObjObjectPlan& plan, size_t begin, size_t end, PieceOut& out) const {
  const std::vector<uint64_t>& keys = plan.uv_numbers->keys_in_order();
  FloatTexts u_texts, v_texts;
  for (size_t i = begin; i < end; ++i) {
    Coord2 uv;
    // A key holds the bits of u in its upper half and those of v in its lower half; copying them
    // back gives the exact floats.
    const uint32_t bits[2] = {static_cast<uint32_t>(keys[i] >> 32), static_cast<uint32_t>(keys[i])};
    std::memcpy(&uv.u, &bits[0], 4);
    std::memcpy(&uv.v, &bits[1], 4);
    char* at = out.Line();
    *at++ = 'v';
    *at++ = 't';
    *at++ = ' ';
    at = u_texts.Put(uv.u, at);
    *at++ = ' ';
    at = v_texts.Put(uv.v, at);
    *at++ = '\n';
    out.Done(at);
  }
}

void ObjTextMaker::Normals(const ObjObjectPlan& plan, size_t begin, size_t end,
                           PieceOut& out) const {
  const std::vector<Point3>& normals = plan.normal_numbers->in_order();
  FloatTexts x_texts, y_texts, z_texts;
  for (size_t i = begin; i < end; ++i) {
    char* at = out.Line();
    *at++ = 'v';
    *at++ = 'n';
    FloatTexts* texts[3] = {&x_texts, &y_texts, &z_texts};
    const float values[3] = {normals[i].x, normals[i].y, normals[i].z};
    for (int k = 0; k < 3; ++k) {
      *at++ = ' ';
      // A normal keeps its bits, the sign of a zero too (exporters write "-0.0000").
      if (values[k] == 0.0f && std::signbit(values[k])) *at++ = '-';
      at = texts[k]->Put(values[k], at);
    }
    *at++ = '\n';
    out.Done(at);
  }
}

void ObjTextMaker::Faces(const ObjObjectPlan& plan, size_t begin, size_t end, PieceOut& out) const {
  const standin::Object& object = *plan.object;
  static const ObjObjectExtras kNone;
  const ObjObjectExtras& extras = plan.extras != nullptr ? *plan.extras : kNone;
  int32_t material = plan.material_before, smoothing = plan.smoothing_before;
  int32_t group = plan.group_before;
  // Importers start each object flat, so its smoothing group is written where it starts.
  bool object_start = true;
  // A piece can start in the middle of an object, so the material, smoothing and group in force
  // come from the nearest earlier face that has points: with begin at 8192 and face 8191 empty,
  // face 8190 is used. If there is none, the plan's values from before the object stand.
  for (size_t f = begin; f-- > 0;) {
    if (object.faces[f].point_count == 0) continue;
    material = object.faces[f].material;
    smoothing = ExtraOf(extras.face_smoothing, f);
    group = GroupOf(extras, f);
    object_start = false;
    break;
  }
  for (size_t f = begin; f < end; ++f) {
    const standin::Object::FaceSlot& slot = object.faces[f];
    // An empty slot writes no line and changes nothing in force; the look back above and
    // PlanObjects pass over such slots too, so all three agree.
    if (slot.point_count == 0) continue;
    const int32_t face_group = GroupOf(extras, f);
    if (face_group != group) {
      group = face_group;
      out.Text(group < 0 ? std::string("g\n")
                         : "g " + TextOf(materials_.group_names, group) + "\n");
    }
    if (slot.material != material) {
      material = slot.material;
      const std::string name = material < 0 ? std::string() : MaterialName(materials_, material);
      // The material numbered spaced_empty_name has its empty name written as usemtl and a space,
      // which keeps it apart from the bare usemtl of a face without material.
      const bool spaced = material >= 0 && material == materials_.spaced_empty_name;
      out.Text(name.empty() && !spaced ? std::string("usemtl\n") : "usemtl " + name + "\n");
    }
    const int32_t face_smoothing = ExtraOf(extras.face_smoothing, f);
    // If one object ends in smoothing text 1 and the next begins with it, the s line is repeated
    // for the new object. A first face without smoothing gets s off only when smoothing was in
    // force before.
    if (face_smoothing != smoothing || (object_start && face_smoothing >= 0)) {
      smoothing = face_smoothing;
      out.Text(
          "s " +
          (smoothing < 0 ? std::string("off") : TextOf(materials_.smoothing_texts, smoothing)) +
          "\n");
    }
    object_start = false;
    const bool normals = plan.normal_numbers != nullptr &&
                         NormalNumbers::AllHaveNormals(slot, extras.corner_normals);
    // Coordinates and normals are each decided once for the whole face, so all its corners have
    // the same form.
    const bool uvs =
        write_uvs_ && !(f < extras.face_without_uv.size() && extras.face_without_uv[f] != 0);
    char* at = out.Line();
    *at++ = slot.point_count == 1 ? 'p' : slot.point_count == 2 ? 'l' : 'f';
    for (int32_t c = 0; c < slot.point_count; ++c) {
      const uint32_t k = slot.first_corner + c;
      *at++ = ' ';
      at = IndexTextTo(at, plan.vertex_base, object.corner_vertices[k]);
      // The slashes give the four forms v, v/t, v//n and v/t/n: with normals alone, one slash
      // comes from here and one from below, as in 5//2.
      if (uvs || normals) *at++ = '/';
      if (uvs) at = IndexTextTo(at, plan.uv_base, plan.uv_numbers->Of(k));
      if (normals) {
        *at++ = '/';
        at = IndexTextTo(at, plan.normal_base, plan.normal_numbers->Of(k));
      }
    }
    *at++ = '\n';
    out.Done(at);
  }
}

int32_t ObjTextMaker::GroupOf(const ObjObjectExtras& extras, size_t face) const {
  const int32_t group = ExtraOf(extras.face_group, face);
  // PlanObjects sets group_before to the same head_group, so faces of no group do not repeat the g
  // line that Make wrote to open the object.
  return group < 0 && materials_.groups_are_objects ? extras.head_group : group;
}
