// FindCrossedEdges projects each edge of the visible faces through the host and tests it against
// the gesture; RecordCut turns a crossing into a world-space fraction along the edge.
#include "cut/crossing_search.h"

#include <math.h>
#include <stddef.h>
#include <stdint.h>

#include <new>

#include "cut/face_corners.h"
#include "cut/folded_face.h"
#include "cut/lerp.h"
#include "cut/on_knife.h"
#include "cut/segments_cross.h"
#include "cut/through_corners.h"
#include "frame/cut_face_limit.h"
#include "frame/host_api.h"
#include "frame/scene_values.h"

namespace {

constexpr float kMinEdgeLength = 1e-8f;  // world units; shorter edges take t from the screen

float Distance(const Point3& from, const Point3& to) {
  const float dx = to.x - from.x;
  const float dy = to.y - from.y;
  const float dz = to.z - from.z;
  const float distance = sqrtf(dx * dx + dy * dy + dz * dz);
  // Squares of coordinates beyond about 1.8e19 overflow float32 although the distance does not;
  // only then is it taken in double, so that a finite edge never gets a NaN t.
  if (!isinf(distance) || isinf(dx) || isinf(dy) || isinf(dz)) return distance;
  const double wide_x = dx, wide_y = dy, wide_z = dz;
  return static_cast<float>(sqrt(wide_x * wide_x + wide_y * wide_y + wide_z * wide_z));
}

// Whether the crossing's depth is too coarse in float32 to place it on the edge: a depth far
// larger than the edge (a view centred 1e27 away along its own axis) rounds by more than the edge
// is long, so the unprojected point is off it by that much and its distance ratio means nothing.
// Coarse when one step of the depth, as a fraction of the edge's length, moves the point along
// the edge's projection by a quarter of the knife's tolerance. NaN: not coarse.
bool DepthTooCoarse(const Point3& crossing, const Point3& screen_a, const Point3& screen_b,
                    float length) {
  const float depth = fabsf(crossing.z);
  const double step = static_cast<double>(nextafterf(depth, INFINITY)) - depth;
  const double dx = static_cast<double>(screen_b.x) - screen_a.x;
  const double dy = static_cast<double>(screen_b.y) - screen_a.y;
  return step * sqrt(dx * dx + dy * dy) >= 0.25 * kOnKnifePixels * length;
}

void MarkGestureVertex(EdgeCutTable* table, int32_t vertex) {
  if (vertex >= 0 && vertex < table->head_count()) table->MarkThrough(vertex);
}

// One search over an object's visible faces.
struct EdgeSearch {
  EdgeCutTable* table;
  ObjectRef object;
  SceneRef scene;
  CutSegment cut;
  // The host writes each vertex straight into its projection's input, one slot a corner. The
  // answers start at zero, which is what they stay if the host never answers.
  CornerScreens screens;
  int32_t recorded;    // edges taken in the table
  int32_t kept_whole;  // of those, the ones a folded face keeps whole
  // The knife's ends that lie on the gesture's start and end vertex: their places on screen.
  Point3 vertex_ends[2];
  int32_t vertex_end_count;
};

// Whether the screen point is where the knife starts or ends on a vertex.
bool AtGestureVertex(const EdgeSearch& search, const Point3& screen) {
  for (int32_t i = 0; i < search.vertex_end_count; ++i) {
    if (SameScreenPoint(screen, search.vertex_ends[i])) return true;
  }
  return false;
}

// Tests each edge of one visible face (corners points[0..n-1], points[n] repeating points[0]) not
// yet recorded: projects both ends, marks those on the knife through, and records a crossing
// unless an end is through. Leaves each corner it projected in the search's screens.
void SearchFaceEdges(EdgeSearch* search, const int32_t* points, int32_t n) {
  EdgeCutTable* table = search->table;
  CornerScreens* screens = &search->screens;
  screens->seen = 0;
  // A line has one edge; a point has an edge from its vertex to itself, which never crosses.
  const int32_t edge_count = n == 2 ? 1 : n;
  for (int32_t k = 0; k < edge_count; ++k) {
    const int32_t p = points[k];
    const int32_t q = points[k + 1];
    const int32_t a = p < q ? p : q;
    const int32_t b = p < q ? q : p;
    // Recorded by an earlier face.
    if (search->recorded > 0 && table->Find(a, b) != nullptr) continue;

    const int32_t next = k + 1 == n ? 0 : k + 1;
    SceneValues* from = &screens->values[p == a ? k : next];
    SceneValues* to = &screens->values[p == a ? next : k];
    g_host.MQObj_GetVertex(search->object, a, &from->in);
    g_host.MQObj_GetVertex(search->object, b, &to->in);
    ProjectInPlace(search->scene, from);
    ProjectInPlace(search->scene, to);
    screens->seen |= 1u << k | 1u << next;
    if (OnKnife(from->out, search->cut)) table->MarkThrough(a);
    if (OnKnife(to->out, search->cut)) table->MarkThrough(b);
    float r = 0.0f;
    if (!EdgeCrossesCut(from->out, to->out, search->cut, &r)) continue;
    // The knife passes through a vertex on it; the splitter treats those as through corners,
    // so their edges stay whole.
    if (table->IsThrough(a) || table->IsThrough(b)) continue;
    // So does an edge crossed on one of its own ends that float32 rounded onto it (a knife far
    // longer than the view, its coordinates a whole step off), or on the start or end vertex,
    // though not its own (it lies on a face folded onto itself, or in another face's edge): the
    // cut would land on that vertex.
    const Point3 crossing = Lerp(from->out, to->out, r);
    if (SameScreenPoint(crossing, from->out) || SameScreenPoint(crossing, to->out)) continue;
    if (search->vertex_end_count > 0 && AtGestureVertex(*search, crossing)) continue;
    RecordCut(table, a, b, search->scene, search->object, r);
    ++search->recorded;
  }
}

}  // namespace

void RecordCut(EdgeCutTable* table, int32_t a, int32_t b, SceneRef scene, ObjectRef object,
               float r) {
  Point3 world_a, world_b;
  g_host.MQObj_GetVertex(object, a, &world_a);
  g_host.MQObj_GetVertex(object, b, &world_b);
  const Point3 screen_a = ProjectToScreen(scene, world_a);
  const Point3 screen_b = ProjectToScreen(scene, world_b);

  EdgeCut* cut = table->Take(a, b);
  if (cut == nullptr) return;

  // The host's unprojection need not land on the edge; t is the ratio of distances, so the stored
  // position is on the edge at that fraction of its length.
  const Point3 crossing = Lerp(screen_a, screen_b, r);
  const Point3 world_cut = UnprojectFromScreen(scene, crossing);
  const float length = Distance(world_a, world_b);
  const bool from_world =
      length > kMinEdgeLength && !DepthTooCoarse(crossing, screen_a, screen_b, length);
  cut->t = from_world ? Distance(world_a, world_cut) / length : r;
  cut->position = Lerp(world_a, world_b, cut->t);
}

EdgeCutTable* FindCrossedEdges(ObjectRef object, SceneRef scene, Point3 start_point,
                               Point3 end_point, int32_t start_vertex, int32_t end_vertex) {
  const int32_t face_count = g_host.MQObj_GetFaceCount(object);
  const int32_t vertex_count = g_host.MQObj_GetVertexCount(object);
  if (face_count <= 0 || vertex_count <= 0) return nullptr;

  // Both blocks are had before the host is asked to fill anything. Sizes come from the host: a
  // count too large for this process is a refused allocation, never an exception.
  EdgeCutTable* table = new (std::nothrow) EdgeCutTable(
      static_cast<int64_t>(vertex_count) + 4 * static_cast<int64_t>(face_count), vertex_count);
  if (table == nullptr || table->entries == nullptr) {
    delete table;
    return nullptr;
  }
  const uint64_t flag_bytes = static_cast<uint64_t>(face_count) * sizeof(int32_t);
  int32_t* visible =
      flag_bytes > static_cast<uint64_t>(PTRDIFF_MAX)
          ? nullptr
          : static_cast<int32_t*>(::operator new(static_cast<size_t>(flag_bytes), std::nothrow));
  if (visible == nullptr) {
    delete table;
    return nullptr;
  }
  g_host.MQScene_GetVisibleFace(scene, object, visible);

  // The start and end vertex are on the knife whatever their faces; every other vertex of a
  // visible face is marked when its projection lies on it.
  MarkGestureVertex(table, start_vertex);
  MarkGestureVertex(table, end_vertex);
  bool on_diagonal = false;  // a visible quad has two opposite corners on the knife
  EdgeSearch search = {};    // counts and every answer slot at zero
  search.table = table;
  search.object = object;
  search.scene = scene;
  search.cut = MakeCutSegment(start_point, end_point);
  if (start_vertex >= 0) search.vertex_ends[search.vertex_end_count++] = start_point;
  if (end_vertex >= 0) search.vertex_ends[search.vertex_end_count++] = end_point;
  const uint32_t vertex_limit = static_cast<uint32_t>(vertex_count);
  for (int32_t f = 0; f < face_count; ++f) {
    const int32_t n = g_host.MQObj_GetFacePointCount(object, f);
    if (n <= 0 || visible[f] == 0) continue;
    if (n > kMaxCutCorners) continue;  // outside the four-corner model; the splitter skips it
    // Corners past n stay 0, a vertex in range, so that all four are checked alike; corner n
    // repeats corner 0, so that edge k always ends at corner k + 1.
    int32_t points[kMaxCutCorners + 1] = {0, 0, 0, 0, 0};
    g_host.MQObj_GetFacePointArray(object, f, points);
    if (!CornersInRange(points, vertex_limit)) continue;
    points[n] = points[0];

    SearchFaceEdges(&search, points, n);
    // Every corner of this face is judged by now: each ends one of its edges.
    const uint32_t through_mask = ThroughMask(*table, points, n);
    if (through_mask != 0 && search.recorded > 0) {
      search.kept_whole += KeepFoldedEdgesWhole(table, object, scene, search.cut, points, n,
                                                through_mask, &search.screens);
    }
    on_diagonal = on_diagonal || OnThroughDiagonal(n, through_mask);
  }
  ::operator delete(visible);

  // A quad the knife runs along a diagonal of is split although no edge is cut.
  if (search.recorded > search.kept_whole || on_diagonal) return table;
  delete table;
  return nullptr;
}
