// Properties of whole cuts over generated meshes, along many pseudo-random gestures: whatever the
// mesh and the gesture, the pieces tile their source face, keep its winding and its corners'
// attributes, and every face the cut did not reach stays bit for bit as it was.
#include <gtest/gtest.h>
#include <math.h>
#include <stdint.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cut/crossing_search.h"
#include "cut/split_faces.h"
#include "cut_fixture.h"
#include "host/host_state.h"
#include "host/object.h"
#include "lcg.h"

namespace cut_test {
namespace {

using standin::HostCall;
using standin::Object;
using standin::TheHost;

// Grid vertex (i, j) of an n x n grid of cells, spacing 0.5, lower left at `origin`.
int32_t GridVertex(int32_t n, int32_t base, int32_t i, int32_t j) { return base + j * (n + 1) + i; }

// Adds (n + 1) * (n + 1) vertices row by row, the order GridVertex assumes. With n = 6 that is 49
// vertices, and (i, j) = (2, 1) is base + 1 * 7 + 2 = base + 9.
int32_t AddGridVertices(Object* object, int32_t n, Point3 origin) {
  // Read before anything is added, so a grid can be appended to an object that already has
  // vertices.
  const int32_t base = object->VertexCount();
  for (int32_t j = 0; j <= n; ++j) {
    for (int32_t i = 0; i <= n; ++i) {
      object->AddVertex(Point3{origin.x + 0.5f * i, origin.y + 0.5f * j, origin.z});
    }
  }
  return base;
}

void AddQuadGrid(Object* object, int32_t n, Point3 origin) {
  const int32_t base = AddGridVertices(object, n, origin);
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = 0; i < n; ++i) {
      // Corners run counterclockwise in x and y, so SignedArea is positive for each cell, 0.25 at
      // this spacing.
      AddTaggedFace(object,
                    {GridVertex(n, base, i, j), GridVertex(n, base, i + 1, j),
                     GridVertex(n, base, i + 1, j + 1), GridVertex(n, base, i, j + 1)},
                    (i + j) % 5);
    }
  }
}

// Each cell as two triangles, the diagonal alternating from cell to cell.
void AddTriangleGrid(Object* object, int32_t n, Point3 origin) {
  const int32_t base = AddGridVertices(object, n, origin);
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = 0; i < n; ++i) {
      const int32_t a = GridVertex(n, base, i, j), b = GridVertex(n, base, i + 1, j);
      const int32_t c = GridVertex(n, base, i + 1, j + 1), d = GridVertex(n, base, i, j + 1);
      // Even cells are cut along a-c and odd ones along b-d. All four triangles keep the
      // counterclockwise order of a, b, c, d.
      if ((i + j) % 2 == 0) {
        AddTaggedFace(object, {a, b, c}, 1);
        AddTaggedFace(object, {a, c, d}, 2);
      } else {
        AddTaggedFace(object, {b, c, d}, 3);
        AddTaggedFace(object, {b, d, a}, 4);
      }
    }
  }
}

//        rim            a centre vertex 0 with triangles to 16 rim vertices, and a line from
//      /  |  \          every other rim vertex outward
//   ----  0  ----
void AddFan(Object* object) {
  // The faces below name the centre as vertex 0 and the rim as 1 to 16, without a base offset, so
  // the object must be empty on entry.
  const int32_t spokes = 16;
  object->AddVertex(Point3{1.5f, 1.5f, 0.0f});
  for (int32_t i = 0; i < spokes; ++i) {
    const float angle = 6.2831853f * static_cast<float>(i) / spokes;
    object->AddVertex(Point3{1.5f + 1.25f * cosf(angle), 1.5f + 1.25f * sinf(angle), 0.0f});
  }
  for (int32_t i = 0; i < spokes; ++i) {
    // The modulo closes the ring: for i = 15 the triangle is (0, 16, 1).
    AddTaggedFace(object, {0, 1 + i, 1 + (i + 1) % spokes}, i % 3);
  }
  // The outer ends lie 1.6 * 1.25 = 2 from the centre, so these lines stay clear of the triangles
  // and share only rim vertices with them.
  for (int32_t i = 0; i < spokes; i += 2) {
    const Point3 rim = object->Vertex(1 + i);
    const int32_t outer =
        object->AddVertex(Point3{1.5f + 1.6f * (rim.x - 1.5f), 1.5f + 1.6f * (rim.y - 1.5f), 0.0f});
    AddTaggedFace(object, {1 + i, outer}, 7);
  }
}

// `build` fills an empty object once per case; the trials then work on copies of it.
struct MeshCase {
  const char* name;
  std::function<void(Object*)> build;
  bool hide_some;  // force every seventh face hidden: they are split when they share cut edges
};

const MeshCase kMeshes[] = {
    {"quad grid",
     [](Object* o) {
       AddQuadGrid(o, 6, Point3{0, 0, 0});
     },
     false},
    {"triangle grid",
     [](Object* o) {
       AddTriangleGrid(o, 6, Point3{0, 0, 0});
     },
     false},
    {"fan with lines", [](Object* o) { AddFan(o); }, false},
    {"two meshes sharing nothing",
     [](Object* o) {
       AddQuadGrid(o, 5, Point3{0, 0, 0});
       // This grid's vertices start at 36, after the 6 x 6 of the first. The two overlap in x and
       // y, so one gesture can cross both although they have no edge in common.
       AddTriangleGrid(o, 5, Point3{0.3f, 0.4f, -1.0f});
     },
     false},
    {"quad grid, some faces hidden",
     [](Object* o) {
       AddQuadGrid(o, 6, Point3{0, 0, 0});
     },
     true},
};

// Shoelace sum over x and y, ignoring z: positive for counterclockwise points, negative for
// clockwise. A two-point line gives 0 because its two terms cancel.
double SignedArea(const Object& object, const std::vector<int32_t>& points) {
  double area = 0.0;
  for (size_t k = 0; k < points.size(); ++k) {
    const Point3 p = object.Vertex(points[k]);
    const Point3 q = object.Vertex(points[(k + 1) % points.size()]);
    area += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
  }
  return 0.5 * area;
}

bool Between(float value, float a, float b) {
  // The slack absorbs rounding in interpolated values; taking min and max lets the ends come in
  // either order.
  const float slack = 1e-6f;
  return value >= std::min(a, b) - slack && value <= std::max(a, b) + slack;
}

struct Gesture {
  Point3 from, to;
  // -1 means that end is not on a vertex. Otherwise `from` or `to` is the screen position of that
  // vertex, and the two must stay in step.
  int32_t start_vertex, end_vertex;
};

Gesture RandomGesture(Lcg* random, const Object& object) {
  Gesture g;
  const auto screen_of_vertex = [&](int32_t v) {
    const Point3 p = object.Vertex(v);
    return ScreenOf(p.x, p.y);
  };
  const int32_t vertex_count = object.VertexCount();
  // About two gestures in three start on a vertex, while only about one in three ends on one, so
  // free ends, through corners and both together all get exercised.
  g.start_vertex = random->Below(3) != 0 ? random->Below(vertex_count) : -1;
  g.end_vertex = random->Below(3) == 0 ? random->Below(vertex_count) : -1;
  // A gesture from a vertex to itself would have no length, so the end becomes a free point
  // instead.
  if (g.end_vertex == g.start_vertex) g.end_vertex = -1;
  // Free ends range half a unit beyond the 0 to 3 span of the 6 x 6 grids, so gestures can begin
  // or finish outside the mesh, or miss it.
  g.from = g.start_vertex >= 0
               ? screen_of_vertex(g.start_vertex)
               : ScreenOf(random->Uniform(-0.5f, 3.5f), random->Uniform(-0.5f, 3.5f));
  g.to = g.end_vertex >= 0 ? screen_of_vertex(g.end_vertex)
                           : ScreenOf(random->Uniform(-0.5f, 3.5f), random->Uniform(-0.5f, 3.5f));
  return g;
}

// What a knife through vertices must not leave: a new vertex on or within 1e-6 of an old one, a
// piece of (near) zero area, or a new vertex that no face uses although a face on its edge was
// split (only faces left whole by the rules, T-junctions, may pass a cut point by).
void ExpectNoSlivers(const Object& object, int32_t vertex_count, int32_t face_count,
                     const std::map<int32_t, std::vector<int32_t>>& pieces_of,
                     const std::map<std::pair<int32_t, int32_t>, int32_t>& cut_vertex_of) {
  for (int32_t v = vertex_count; v < object.VertexCount(); ++v) {
    const Point3 p = object.Vertex(v);
    for (int32_t old = 0; old < vertex_count; ++old) {
      const Point3 q = object.Vertex(old);
      const double d = std::hypot(double(p.x) - q.x, double(p.y) - q.y, double(p.z) - q.z);
      EXPECT_GT(d, 1e-6) << "new vertex " << v << " on old vertex " << old;
    }
  }
  std::set<int32_t> used;
  for (const auto& entry : pieces_of) {
    for (const int32_t piece : entry.second) {
      const std::vector<int32_t> points = object.FacePoints(piece);
      used.insert(points.begin(), points.end());
      if (points.size() < 3) continue;
      EXPECT_GT(fabs(SignedArea(object, points)), 1e-9) << "piece " << piece << " has no area";
    }
  }
  for (int32_t f = 0; f < face_count; ++f) {
    const std::vector<int32_t> points = object.FacePoints(f);
    used.insert(points.begin(), points.end());
  }
  for (const auto& cut : cut_vertex_of) {
    if (used.count(cut.second) != 0) continue;
    // Only a face left whole with the cut edge (a T-junction) passes a cut point by.
    bool held_by_whole_face = false;
    for (int32_t f = 0; f < face_count && !held_by_whole_face; ++f) {
      const std::vector<int32_t> points = object.FacePoints(f);
      for (size_t k = 0; k < points.size(); ++k) {
        const int32_t p = points[k], q = points[(k + 1) % points.size()];
        held_by_whole_face |= std::make_pair(std::min(p, q), std::max(p, q)) == cut.first;
      }
    }
    EXPECT_TRUE(held_by_whole_face) << "new vertex " << cut.second << " used by no face";
  }
}

// Checks one cut of `object` (already done, log recorded) against its state before.
void CheckCut(const Object& object, const std::vector<FaceData>& before, int32_t vertex_count,
              const EdgeCutTable& table, const Gesture& g) {
  // Each recorded edge once, with its vertex added in table order, on its edge at its t.
  std::set<std::pair<int32_t, int32_t>> edges;
  int32_t next_vertex = vertex_count;
  std::map<std::pair<int32_t, int32_t>, int32_t> cut_vertex_of;
  for (int32_t i = 0; i < table.count; ++i) {
    if (table.Occupied(i) == nullptr) continue;
    const EdgeCut& cut = *table.Occupied(i);
    const int32_t a = i < vertex_count ? i : -1;
    int32_t smaller = a;
    if (smaller < 0) {
      // An overflow entry: its chain's head is the smaller vertex.
      for (int32_t h = 0; h < vertex_count && smaller < 0; ++h) {
        for (const EdgeCut* e = table.Occupied(h); e != nullptr; e = e->next) {
          if (e == &cut) smaller = h;
        }
      }
    }
    ASSERT_GE(smaller, 0);
    ASSERT_LT(smaller, cut.far_vertex);
    EXPECT_TRUE(edges.insert({smaller, cut.far_vertex}).second) << "edge recorded twice";
    EXPECT_NE(smaller, g.start_vertex);
    EXPECT_NE(smaller, g.end_vertex);
    EXPECT_NE(cut.far_vertex, g.start_vertex);
    EXPECT_NE(cut.far_vertex, g.end_vertex);
    EXPECT_EQ(cut.new_vertex, next_vertex++);
    const Point3 stored = object.Vertex(cut.new_vertex);
    EXPECT_EQ(Bits(stored.x), Bits(cut.position.x));
    EXPECT_EQ(Bits(stored.y), Bits(cut.position.y));
    EXPECT_EQ(Bits(stored.z), Bits(cut.position.z));
    const Point3 a_world = object.Vertex(smaller);
    const Point3 b_world = object.Vertex(cut.far_vertex);
    EXPECT_GE(cut.t, -1e-6f);
    EXPECT_LE(cut.t, 1.0f + 1e-6f);
    EXPECT_NEAR(cut.position.x, a_world.x + cut.t * (b_world.x - a_world.x), 1e-5f);
    EXPECT_NEAR(cut.position.y, a_world.y + cut.t * (b_world.y - a_world.y), 1e-5f);
    EXPECT_NEAR(cut.position.z, a_world.z + cut.t * (b_world.z - a_world.z), 1e-5f);
    cut_vertex_of[{smaller, cut.far_vertex}] = cut.new_vertex;
  }
  EXPECT_EQ(object.VertexCount(), next_vertex);

  // Pieces belong to the face deleted after them.
  std::map<int32_t, std::vector<int32_t>> pieces_of;
  std::vector<int32_t> pending;
  for (const standin::LoggedCall& call : TheHost().calls) {
    if (call.call == HostCall::kAddFace) pending.push_back(call.result);
    if (call.call == HostCall::kDeleteFace) {
      EXPECT_FALSE(pending.empty());
      pieces_of[call.a] = pending;
      pending.clear();
    }
  }
  EXPECT_TRUE(pending.empty()) << "pieces added without deleting their source";

  const int32_t face_count = static_cast<int32_t>(before.size());
  int32_t piece_total = 0;
  for (int32_t f = 0; f < face_count; ++f) {
    const FaceData& source = before[f];
    const int32_t n = static_cast<int32_t>(source.points.size());
    std::vector<int32_t> cut_edge_vertices;
    for (int32_t k = 0; k < (n == 2 ? 1 : n); ++k) {
      const int32_t p = source.points[k], q = source.points[(k + 1) % n];
      const auto found = cut_vertex_of.find({std::min(p, q), std::max(p, q)});
      if (found != cut_vertex_of.end()) cut_edge_vertices.push_back(found->second);
    }
    uint32_t through_mask = 0;
    for (int32_t k = 0; k < n && n <= 4; ++k) {
      through_mask |= table.IsThrough(source.points[k]) ? 1u << k : 0u;
    }
    const bool on_diagonal = n == 4 && (through_mask == 0x5u || through_mask == 0xAu);
    const auto split = pieces_of.find(f);
    if (split == pieces_of.end()) {
      EXPECT_EQ(ReadFace(object, f), source) << "face " << f << " changed but not replaced";
      const bool must_split =
          on_diagonal || (n == 2 ? !cut_edge_vertices.empty() : cut_edge_vertices.size() >= 2);
      EXPECT_FALSE(must_split && n <= 4) << "face " << f << " should have been split";
      continue;
    }
    SCOPED_TRACE(testing::Message() << "face " << f << " " << source);
    EXPECT_EQ(object.FacePointCount(f), 0);
    // A face the knife did not cross is split only along a diagonal it ran along.
    if (cut_edge_vertices.empty()) {
      EXPECT_TRUE(on_diagonal);
      EXPECT_EQ(split->second.size(), 2u);
    }
    const double area = SignedArea(object, source.points);
    double piece_area = 0.0;
    std::set<int32_t> used_cut_vertices;
    for (const int32_t piece : split->second) {
      ++piece_total;
      EXPECT_GE(piece, face_count) << "a piece took an existing face index";
      const FaceData data = ReadFace(object, piece);
      EXPECT_EQ(data.material, source.material);
      const double a = SignedArea(object, data.points);
      piece_area += a;
      EXPECT_GE(a * (area > 0 ? 1.0 : -1.0), -1e-9) << "piece turned over: " << data;
      for (size_t c = 0; c < data.points.size(); ++c) {
        const int32_t v = data.points[c];
        EXPECT_LT(v, object.VertexCount());
        const auto corner = std::find(source.points.begin(), source.points.end(), v);
        if (corner != source.points.end()) {
          if (n == 2) continue;  // lines carry no attributes
          const size_t k = corner - source.points.begin();
          EXPECT_EQ(data.colors[c], source.colors[k]);
          EXPECT_EQ(Bits(data.uvs[c].u), Bits(source.uvs[k].u));
          EXPECT_EQ(Bits(data.uvs[c].v), Bits(source.uvs[k].v));
          continue;
        }
        EXPECT_NE(std::find(cut_edge_vertices.begin(), cut_edge_vertices.end(), v),
                  cut_edge_vertices.end())
            << "piece corner " << v << " is neither a corner nor a cut point of its face";
        used_cut_vertices.insert(v);
        if (n == 2) continue;
        // A cut point's coordinates lie between those of its edge's ends.
        for (int32_t k = 0; k < n; ++k) {
          const int32_t p = source.points[k], q = source.points[(k + 1) % n];
          const auto found = cut_vertex_of.find({std::min(p, q), std::max(p, q)});
          if (found == cut_vertex_of.end() || found->second != v) continue;
          const int32_t k1 = (k + 1) % n;
          EXPECT_TRUE(Between(data.uvs[c].u, source.uvs[k].u, source.uvs[k1].u));
          EXPECT_TRUE(Between(data.uvs[c].v, source.uvs[k].v, source.uvs[k1].v));
        }
      }
    }
    EXPECT_NEAR(piece_area, area, 1e-5 * std::max(1.0, fabs(area)));
    // A face crossed twice uses both cut points, unless the knife also runs through one of its
    // corners, which then takes the place of one of them.
    const bool through = through_mask != 0;
    if (cut_edge_vertices.empty()) {
      EXPECT_TRUE(used_cut_vertices.empty());
    } else if (n == 2) {
      EXPECT_EQ(used_cut_vertices.size(), 1u);
    } else if (cut_edge_vertices.size() == 2 && !through) {
      EXPECT_EQ(used_cut_vertices.size(), 2u);
    } else {
      EXPECT_GE(used_cut_vertices.size(), 1u);
      EXPECT_LE(used_cut_vertices.size(), 2u);
    }
  }
  EXPECT_EQ(object.FaceCount(), face_count + piece_total);
  ExpectNoSlivers(object, vertex_count, face_count, pieces_of, cut_vertex_of);
}

TEST_F(CutTest, RandomGesturesOverGeneratedMeshes) {
  for (const MeshCase& mesh : kMeshes) {
    SCOPED_TRACE(mesh.name);
    Lcg random(20240611u);
    Object pristine;
    mesh.build(&pristine);
    int32_t cuts = 0;
    for (int32_t trial = 0; trial < 150; ++trial) {
      Object object = pristine;
      scene.ClearOverrides();
      if (mesh.hide_some) {
        for (int32_t f = 0; f < object.FaceCount(); f += 7) scene.OverrideVisible(&object, f, 0);
      }
      const Gesture g = RandomGesture(&random, object);
      SCOPED_TRACE(testing::Message() << "trial " << trial << " from " << g.from.x << ","
                                      << g.from.y << " (" << g.start_vertex << ") to " << g.to.x
                                      << "," << g.to.y << " (" << g.end_vertex << ")");
      const std::vector<FaceData> before = ReadFaces(object);
      const int32_t vertex_count = object.VertexCount();
      std::unique_ptr<EdgeCutTable> table(FindCrossedEdges(object.handle(), scene.handle(), g.from,
                                                           g.to, g.start_vertex, g.end_vertex));
      if (!table) {
        EXPECT_EQ(ReadFaces(object), before);
        continue;
      }
      ++cuts;
      TheHost().calls.clear();
      TheHost().log_calls = true;
      SplitFaces(object.handle(), table.get());
      TheHost().log_calls = false;
      CheckCut(object, before, vertex_count, *table, g);
      if (HasFailure()) return;
    }
    EXPECT_GT(cuts, 75) << "too few gestures crossed the mesh to say much";
  }
}

}  // namespace
}  // namespace cut_test
