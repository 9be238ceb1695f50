/*
 * Finds the edges a cut added by comparing each object's face slots with its earlier state, then
 * writes those edges and the new vertices as SVG. FindNewEdges collects the edges of slots past
 * the old count, drops the ones an old face had or that are pieces of an old edge, and returns the
 * rest with their object index. DrawNewMarks takes that list and the projected mesh. Both rely on
 * new vertices and slots being appended, so an index at or past the old count means new.
 */
#include "cli/new_marks.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "cli/svg_text.h"
#include "knife_session/edge_geometry.h"

namespace {

// Calls visit(a, b) for each edge of the face slots [from, to): the old ones (their corner
// counts as the snapshot kept them) or the new.
template <typename Visit>
void EachEdge(const standin::Object& object, const ObjectState& state, size_t from, size_t to,
              bool old, Visit visit) {
  for (size_t f = from; f < to; ++f) {
    const standin::Object::FaceSlot& slot = object.faces[f];
    const int32_t n = old ? state.point_counts[f] : slot.point_count;
    if (n < 2) continue;
    // Corners come from the live object even for old slots, so the corner list of an old face must
    // still be in place after the cut.
    const int32_t* corners = object.corner_vertices.data() + slot.first_corner;
    // The modulo closes the loop: corners 5, 7, 9 give 5-7, 7-9 and 9-5. A two-corner face is a
    // single line, which would otherwise be visited twice, as 5-7 and 7-5.
    for (int32_t c = 0; c < (n == 2 ? 1 : n); ++c) visit(corners[c], corners[(c + 1) % n]);
  }
}

using Neighbours = std::unordered_map<int32_t, std::vector<int32_t>>;

// Whether the edge is a piece of an old edge at one of its ends, split by the new vertex at the
// other.
bool PieceOfOldEdge(const standin::Object& object, int32_t old_count,
                    const Neighbours& old_neighbours, int32_t a, int32_t b) {
  if ((a < old_count) == (b < old_count)) return false;
  const int32_t old_end = a < old_count ? a : b, new_end = a < old_count ? b : a;
  auto found = old_neighbours.find(old_end);
  if (found == old_neighbours.end()) return false;
  // With old edge 2-5 split by new vertex 8, the edge 2-8 has old end 2, whose neighbour 5 gives
  // the segment on which vertex 8 is tested.
  for (int32_t other : found->second) {
    if (OnSegment(object.positions[new_end], object.positions[old_end], object.positions[other])) {
      return true;
    }
  }
  return false;
}

void FindObjectNewEdges(int32_t o, const standin::Object& object, const ObjectState& state,
                        std::vector<NewEdge>& edges) {
  const int32_t old_count = state.vertex_count;
  const int32_t count = object.VertexCount();
  const size_t old_slots = state.point_counts.size();
  std::unordered_set<uint64_t> candidates;
  std::vector<uint8_t> touched(old_count, 0);
  EachEdge(object, state, old_slots, object.faces.size(), false, [&](int32_t a, int32_t b) {
    if (a < 0 || b < 0 || a >= count || b >= count || a == b) return;
    candidates.insert(EdgeKey(a, b));
    if (a < old_count) touched[a] = 1;
    if (b < old_count) touched[b] = 1;
  });
  if (candidates.empty()) return;
  std::unordered_set<uint64_t> old_edges;
  Neighbours old_neighbours;
  EachEdge(object, state, 0, old_slots, true, [&](int32_t a, int32_t b) {
    if (a < 0 || b < 0 || a >= old_count || b >= old_count || !touched[a] || a == b) return;
    // An edge shared by two old faces is recorded once, which keeps repeats out of the neighbour
    // lists.
    if (!old_edges.insert(EdgeKey(a, b)).second) return;
    old_neighbours[a].push_back(b);
    old_neighbours[b].push_back(a);
  });
  // A hash set has no dependable order, so the keys are sorted to give the same output for the
  // same mesh.
  std::vector<uint64_t> sorted(candidates.begin(), candidates.end());
  std::sort(sorted.begin(), sorted.end());
  for (uint64_t key : sorted) {
    if (old_edges.count(key)) continue;
    // The key holds one vertex in each half: 0x0000000200000005 gives a = 2 and b = 5.
    const int32_t a = static_cast<int32_t>(key >> 32), b = static_cast<int32_t>(key & 0xFFFFFFFFu);
    if (!PieceOfOldEdge(object, old_count, old_neighbours, a, b)) edges.push_back({o, key});
  }
}

}  // namespace

std::vector<NewEdge> FindNewEdges(const MeshSnapshot& before, const standin::Document& after) {
  std::vector<NewEdge> edges;
  for (int32_t o = 0; o < after.ObjectCount(); ++o) {
    const standin::Object* object = after.GetObject(o);
    // The same index is used in both lists, so an object past the end of the earlier one has
    // nothing to be compared with and yields no edges.
    if (object == nullptr || !object->visible || static_cast<size_t>(o) >= before.objects.size())
      continue;
    FindObjectNewEdges(o, *object, before.objects[o], edges);
  }
  return edges;
}

void DrawNewMarks(const ScreenMesh& mesh, const std::vector<NewEdge>& new_edges, const Zoom& zoom,
                  int width, int height, std::string& out) {
  std::string edges, vertices;
  auto inside = [&](Point3 p) {
    // A circle reaches 4 pixels from its centre, 3.5 of radius and half of its outline, so the
    // margin of 8 keeps those that show only in part at the border.
    return p.x >= -8 && p.y >= -8 && p.x <= width + 8 && p.y <= height + 8;
  };
  for (const NewEdge& edge : new_edges) {
    const std::vector<Point3>& screen = mesh.screen[edge.first];
    const int32_t a = static_cast<int32_t>(edge.second >> 32),
                  b = static_cast<int32_t>(edge.second & 0xFFFFFFFFu);
    if (!Drawable(screen[a]) || !Drawable(screen[b])) continue;
    const Point3 p = zoom(screen[a]), q = zoom(screen[b]);
    if (!inside(p) && !inside(q) && zoom.factor > 1.0f) continue;
    edges += "<line class=\"new-edge\" x1=\"" + SvgNumber(p.x) + "\" y1=\"" + SvgNumber(p.y) +
             "\" x2=\"" + SvgNumber(q.x) + "\" y2=\"" + SvgNumber(q.y) + "\"/>\n";
  }
  for (size_t o = 0; o < mesh.screen.size() && o < mesh.before.objects.size(); ++o) {
    for (size_t v = mesh.before.objects[o].vertex_count; v < mesh.screen[o].size(); ++v) {
      if (!Drawable(mesh.screen[o][v])) continue;
      const Point3 p = zoom(mesh.screen[o][v]);
      if (!inside(p)) continue;
      vertices += "<circle class=\"new-vertex\" cx=\"" + SvgNumber(p.x) + "\" cy=\"" +
                  SvgNumber(p.y) + "\" r=\"3.5\"/>\n";
    }
  }
  // Vertices follow the edges because SVG paints in document order, which puts the circles over
  // the line ends. Both groups are written even when empty.
  out += std::string("<g class=\"new-edges\" stroke=\"") + kNewMark +
         "\" stroke-width=\"2.5\" stroke-linecap=\"round\">\n" + edges + "</g>\n";
  out += std::string("<g class=\"new-vertices\" fill=\"") + kNewMark +
         "\" stroke=\"#ffffff\" stroke-width=\"1\">\n" + vertices + "</g>\n";
}
