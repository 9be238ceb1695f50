/*
 * Explains in one sentence why a press took another vertex than the user would expect. PressNote
 * first has InFrontOf look for a vertex nearer the camera in the same pixel, and only when there
 * is none compares the pick with the vertex named on the command line. VertexName makes the labels
 * for both cases. No state is kept between calls: the answer comes from the document and scene
 * passed in.
 */
#include "knife_session/press_note.h"

#include <cmath>

#include "knife_session/knife_objects.h"
#include "knife_session/name_text.h"

namespace {

bool SamePixel(Point3 a, Point3 b) {
  return std::fabs(double(a.x) - b.x) < 0.5 && std::fabs(double(a.y) - b.y) < 0.5;
}

// The vertex nearest the camera among those in the same pixel as picked and in front of it.
VertexRef InFrontOf(const standin::Document& document, const standin::Scene& scene,
                    bool far_is_larger, VertexRef picked, const MeshSnapshot* before) {
  const standin::Object* object = document.GetObject(picked.object);
  if (object == nullptr) return kNoVertex;
  const Point3 at = scene.Project(object->Vertex(picked.vertex));
  auto nearer = [far_is_larger](float a, float b) { return far_is_larger ? a < b : a > b; };
  VertexRef front = kNoVertex;
  // The search starts at the picked vertex's own depth and the test is strict, so a vertex at
  // equal depth, the picked one included, is not in front. Each hit moves the bar nearer.
  float front_depth = at.z;
  for (int32_t i = 0; i < document.ObjectCount(); ++i) {
    if (!KnifeUsesObject(document, i)) continue;
    const standin::Object& other = *document.GetObject(i);
    // With a snapshot, indices from the old count up are left out, as the cut added them; an
    // object past the snapshot's end gives 0 and is passed over.
    const int32_t count = before == nullptr ? other.VertexCount()
                          : static_cast<size_t>(i) < before->objects.size()
                              ? before->objects[i].vertex_count
                              : 0;
    for (int32_t v = 0; v < count && v < other.VertexCount(); ++v) {
      if (other.VertexRefCount(v) == 0) continue;
      const Point3 p = scene.Project(other.positions[v]);
      if (!SamePixel(p, at) || !nearer(p.z, front_depth)) continue;
      front = {i, v};
      front_depth = p.z;
    }
  }
  return front;
}

}  // namespace

std::string VertexName(const standin::Document& document, VertexRef vertex) {
  const standin::Object* object = document.GetObject(vertex.object);
  bool unique = object != nullptr && !object->name.empty();
  // unique is part of the loop's condition, so the search ends at the first clash: with objects 0
  // and 2 both named Box, vertex 4 reads as 0:4 or 2:4.
  for (int32_t i = 0; unique && i < document.ObjectCount(); ++i) {
    const standin::Object* other = document.GetObject(i);
    unique = i == vertex.object || other == nullptr || other->name != object->name;
  }
  // A Shift-JIS name is said as the text it reads as.
  return (unique ? NameText(object->name, false) : std::to_string(vertex.object)) + ":" +
         std::to_string(vertex.vertex);
}

std::string PressNote(const standin::Document& document, const standin::Scene& scene,
                      bool far_is_larger, VertexRef picked, VertexRef named,
                      const std::string& subject, const MeshSnapshot* before) {
  if (!picked.IsSet()) return std::string();
  const std::string picked_name = VertexName(document, picked);
  const VertexRef front = InFrontOf(document, scene, far_is_larger, picked, before);
  if (front.IsSet()) {
    return subject + " " + picked_name + ", behind " + VertexName(document, front) +
           " at the same pixel: the knife picks whatever the depth";
  }
  if (named.IsSet() && named != picked) {
    const standin::Object* named_object = document.GetObject(named.object);
    const standin::Object* picked_object = document.GetObject(picked.object);
    const bool same_pixel =
        named_object != nullptr && SamePixel(scene.Project(named_object->Vertex(named.vertex)),
                                             scene.Project(picked_object->Vertex(picked.vertex)));
    // Hidden is tested before locked, so an object that is both is called hidden. This reason is
    // given ahead of the distance ones below, because nearness does not matter for an object the
    // knife leaves out.
    const char* barred = named_object == nullptr     ? nullptr
                         : !named_object->visible    ? "hidden"
                         : named_object->barred != 0 ? "locked"
                                                     : nullptr;
    if (barred != nullptr) {
      return subject + " " + picked_name + ", not " + VertexName(document, named) +
             " of --from-vertex: its object is " + barred + ", and the knife neither picks nor " +
             "cuts a " + barred + " object";
    }
    return subject + " " + picked_name + ", not " + VertexName(document, named) +
           " of --from-vertex" +
           (same_pixel ? " at the same pixel: of equally near vertices the knife prefers the "
                         "current object's, and of those the last"
                       : ": it lies nearer the pixel the press was rounded to");
  }
  return std::string();
}
