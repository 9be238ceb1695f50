/*
 * Works out what has to be known before an OBJ text can be written in independent pieces.
 * PlanObjects lists the objects with what is in force before each, NumberObjects then adds
 * colours, shared coordinate and normal numbers and the bases of each object's indices, and
 * PiecesOf cuts the result into ranges in file order. The full list of pieces needs the numbers,
 * so it comes last. Plans point into the document and the materials, which must stay in place and
 * unchanged while the plans are used.
 */
#include "mesh_files/obj_write_plan.h"

#include <algorithm>

#include "mesh_files/color_byte.h"
#include "mesh_files/work_threads.h"

namespace {

// Lines per piece of text, about half a megabyte: enough pieces for every thread on a large mesh,
// few enough that handing them over costs nothing, small enough that the pieces in flight hold
// little beside the mesh.
constexpr size_t kVerticesPerPiece = 16384;
// Normals are cut by this step too.
constexpr size_t kUvsPerPiece = 16384;
constexpr size_t kFacesPerPiece = 8192;

// Visit gets positions in the object's corner arrays, not vertex numbers; corners that belong to
// no face slot are not visited.
template <typename Visit>
void ForEachCorner(const standin::Object& object, Visit visit) {
  for (const standin::Object::FaceSlot& slot : object.faces) {
    for (int32_t c = 0; c < slot.point_count; ++c) visit(slot.first_corner + c);
  }
}

// The first corner's colour per vertex of object; vertices whose corners disagree are counted.
std::vector<uint32_t> VertexColors(const standin::Object& object, int32_t& mixed) {
  const int32_t vertex_count = object.VertexCount();
  std::vector<uint32_t> vertex_color(vertex_count, kNoCornerColor);
  // 1 seen, 2 seen with another colour too.
  std::unique_ptr<uint8_t[]> state(new uint8_t[static_cast<size_t>(vertex_count)]());
  for (const standin::Object::FaceSlot& slot : object.faces) {
    for (int32_t c = 0; c < slot.point_count; ++c) {
      const int32_t v = object.corner_vertices[slot.first_corner + c];
      // As unsigned, -1 becomes 4294967295, so one comparison turns away negative and too large
      // vertex numbers alike.
      if (static_cast<uint32_t>(v) >= static_cast<uint32_t>(vertex_count)) continue;
      const uint32_t color = object.corner_colors[slot.first_corner + c];
      if (state[v] == 0) {
        state[v] = 1;
        vertex_color[v] = color;
      } else if (state[v] == 1 && vertex_color[v] != color) {
        // State 2 keeps a vertex from being counted twice: corners coloured A, B, B, A add one to
        // mixed and leave A. A corner without colour counts as a colour of its own here.
        state[v] = 2;
        ++mixed;
      }
    }
  }
  return vertex_color;
}

// Ranges of step lines over count, as pieces of one section.
void AddPieces(std::vector<ObjPiece>& pieces, ObjSection section, size_t object, size_t count,
               size_t step) {
  // With a step of 16384, 40000 lines give ranges starting at 0, 16384 and 32768, the last ending
  // at 40000; a count of 0 adds no piece.
  for (size_t begin = 0; begin < count; begin += step) {
    pieces.push_back({section, object, begin, std::min(count, begin + step)});
  }
}

}  // namespace

bool AnyColor(const standin::Document& document) {
  for (int32_t i = 0; i < document.ObjectCount(); ++i) {
    const standin::Object* object = document.GetObject(i);
    if (object == nullptr) continue;
    bool any = false;
    ForEachCorner(*object, [&](uint32_t k) { any |= object->corner_colors[k] != kNoCornerColor; });
    if (any) return true;
  }
  return false;
}

// Coordinates of zero at every corner count as having none, and a negative zero compares equal to
// zero.
bool AnyUv(const standin::Document& document) {
  for (int32_t i = 0; i < document.ObjectCount(); ++i) {
    const standin::Object* object = document.GetObject(i);
    if (object == nullptr) continue;
    bool any = false;
    ForEachCorner(*object, [&](uint32_t k) {
      any |= object->corner_uvs[k].u != 0.0f || object->corner_uvs[k].v != 0.0f;
    });
    if (any) return true;
  }
  return false;
}

std::vector<ObjObjectPlan> PlanObjects(const standin::Document& document,
                                       const ObjMaterials& materials) {
  std::vector<ObjObjectPlan> plans;
  int32_t material = -1, smoothing = -1, group = -1;
  for (int32_t i = 0; i < document.ObjectCount(); ++i) {
    const standin::Object* object = document.GetObject(i);
    if (object == nullptr) continue;
    plans.emplace_back();
    ObjObjectPlan& plan = plans.back();
    plan.object = object;
    // Extras go by the object's place in the document, while null objects leave no plan, so a
    // plan's index can be lower than i.
    if (static_cast<size_t>(i) < materials.objects.size()) plan.extras = &materials.objects[i];
    plan.material_before = material;
    plan.smoothing_before = smoothing;
    plan.group_before = materials.groups_are_objects
                            ? (plan.extras != nullptr ? plan.extras->head_group : -1)
                            : group;
    // The last face with points decides what the next object starts from. An object without such a
    // face leaves the values as they were, just as it writes no usemtl, s or g line for a face.
    for (size_t f = object->faces.size(); f-- > 0;) {
      if (object->faces[f].point_count == 0) continue;
      material = object->faces[f].material;
      if (plan.extras != nullptr) {
        smoothing = ExtraOf(plan.extras->face_smoothing, f);
        group = ExtraOf(plan.extras->face_group, f);
      } else {
        smoothing = group = -1;
      }
      break;
    }
  }
  return plans;
}

void NumberObjects(std::vector<ObjObjectPlan>& plans, bool write_colors, bool write_uvs,
                   int threads, ObjWriteReport& report) {
  // OBJ indices start at 1 and run on through the whole file: objects of 8 and 4 vertices get the
  // bases 1 and 9, and a third would get 13.
  int64_t vertex_base = 1, uv_base = 1, normal_base = 1;
  for (ObjObjectPlan& plan : plans) {
    const standin::Object& object = *plan.object;
    const int32_t vertex_count = object.VertexCount();
    // The vertices' colours, the coordinates' numbers and the normals' numbers depend on one
    // another in nothing: a large object's are worked out at once, on threads of their own.
    const bool large = object.corner_vertices.size() >= kCornersForThreads;
    // Each job writes its own member of the plan, and the report is touched by job 0 alone, so the
    // jobs need no lock.
    RunInParallel(3, large ? threads : 1, [&](size_t job) {
      if (job == 0 && write_colors) {
        plan.vertex_color = VertexColors(object, report.mixed_color_vertices);
      }
      // Corners with equal coordinates share one vt line, numbered in order of first use.
      static const std::vector<uint8_t> kAllWithUv;
      if (job == 1 && write_uvs) {
        plan.uv_numbers = std::make_unique<UvNumbers>(
            object, vertex_count,
            plan.extras != nullptr ? plan.extras->face_without_uv : kAllWithUv, threads);
      }
      // Without normals read for the object normal_numbers stays null, which Faces checks before
      // it writes any.
      if (job == 2 && plan.extras != nullptr && !plan.extras->corner_normals.empty()) {
        plan.normal_numbers =
            std::make_unique<NormalNumbers>(object, plan.extras->corner_normals, threads);
      }
    });
    // The counts are known only after the jobs, so the bases are handed out here, object by object
    // in file order.
    const size_t uv_count = plan.uv_numbers ? plan.uv_numbers->size() : 0;
    plan.vertex_base = vertex_base;
    plan.uv_base = uv_base;
    plan.normal_base = normal_base;
    const size_t normal_count = plan.normal_numbers ? plan.normal_numbers->in_order().size() : 0;
    // Vertices no face uses count too, since PiecesOf has them all written.
    vertex_base += vertex_count;
    uv_base += static_cast<int64_t>(uv_count);
    normal_base += static_cast<int64_t>(normal_count);
  }
}

std::vector<ObjPiece> PiecesOf(const std::vector<ObjObjectPlan>& plans, bool numbered) {
  std::vector<ObjPiece> pieces;
  pieces.push_back({ObjSection::kHead, 0, 0, 0});
  for (size_t index = 0; index < plans.size(); ++index) {
    const ObjObjectPlan& plan = plans[index];
    pieces.push_back({ObjSection::kObject, index, 0, 0});
    AddPieces(pieces, ObjSection::kVertices, index, static_cast<size_t>(plan.object->VertexCount()),
              kVerticesPerPiece);
    // Later sections need the counts and bases from NumberObjects. Before that, the list ends with
    // the first object's vertices, and these pieces are also the first ones of the full list.
    if (!numbered) break;
    const size_t uv_count = plan.uv_numbers ? plan.uv_numbers->size() : 0;
    const size_t normal_count = plan.normal_numbers ? plan.normal_numbers->in_order().size() : 0;
    AddPieces(pieces, ObjSection::kUvs, index, uv_count, kUvsPerPiece);
    AddPieces(pieces, ObjSection::kNormals, index, normal_count, kUvsPerPiece);
    // Empty slots are counted in these ranges, so a piece can hold fewer face lines than its range
    // is long.
    AddPieces(pieces, ObjSection::kFaces, index, plan.object->faces.size(), kFacesPerPiece);
  }
  return pieces;
}
