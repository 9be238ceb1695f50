// Many random gestures over real-shaped meshes, each cut twice: by the knife and by the rules it
// had before it passed through the vertices on it (reference_cut.h). Where no vertex lies on the
// knife the two must agree bit for bit, host call by host call; where one does, the knife's cut
// must still be sound.
#include <gtest/gtest.h>
#include <math.h>
#include <stdint.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "cut/crossing_search.h"
#include "cut/on_knife.h"
#include "cut/split_faces.h"
#include "cut_fixture.h"
#include "cut_invariants.h"
#include "host/host_state.h"
#include "host/object.h"
#include "host/scene.h"
#include "lcg.h"
#include "reference_cut.h"

namespace cut_test {
namespace {

using standin::Object;
using standin::Scene;
using standin::TheHost;

// An n x n grid of cells of `spacing`, quads or each cell as two triangles, its vertices moved
// by up to `jitter` in x and y.
void AddGrid(Object* object, int32_t n, float spacing, bool triangles, float jitter, Lcg* random) {
  for (int32_t j = 0; j <= n; ++j) {
    for (int32_t i = 0; i <= n; ++i) {
      const float dx = jitter > 0.0f ? random->Uniform(-jitter, jitter) : 0.0f;
      const float dy = jitter > 0.0f ? random->Uniform(-jitter, jitter) : 0.0f;
      object->AddVertex(Point3{spacing * i + dx, spacing * j + dy, 0.0f});
    }
  }
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = 0; i < n; ++i) {
      const int32_t a = j * (n + 1) + i, b = a + 1, c = a + n + 2, d = a + n + 1;
      if (!triangles) {
        AddTaggedFace(object, {a, b, c, d}, (i + j) % 4);
      } else {
        AddTaggedFace(object, {a, b, c}, 1);
        AddTaggedFace(object, {a, c, d}, 2);
      }
    }
  }
}

// A torus of quads about (1.5, 1.5, 0), its faces wound outward.
void AddTorus(Object* object) {
  const int32_t around = 24, tube = 12;
  for (int32_t i = 0; i < around; ++i) {
    const float u = 6.2831853f * static_cast<float>(i) / around;
    for (int32_t j = 0; j < tube; ++j) {
      const float v = 6.2831853f * static_cast<float>(j) / tube;
      const float radius = 1.2f + 0.45f * cosf(v);
      object->AddVertex(Point3{1.5f + radius * cosf(u), 1.5f + radius * sinf(u), 0.45f * sinf(v)});
    }
  }
  for (int32_t i = 0; i < around; ++i) {
    for (int32_t j = 0; j < tube; ++j) {
      const int32_t i1 = (i + 1) % around, j1 = (j + 1) % tube;
      AddTaggedFace(object, {i * tube + j, i1 * tube + j, i1 * tube + j1, i * tube + j1}, j % 3);
    }
  }
}

struct MeshCase {
  const char* name;
  std::function<void(Object*, Lcg*)> build;
  std::function<Scene()> view;
};

Scene Oblique() {
  return Scene::OrthographicAlong(Point3{0.3f, -0.5f, -1.0f}, Point3{0.0f, 1.0f, 0.0f},
                                  Point3{1.5f, 1.5f, 0.0f}, 120.0f, 800, 600);
}
Scene FromAbove() {
  return Scene::Perspective(Point3{1.7f, 1.1f, 6.0f}, Point3{1.5f, 1.5f, 0.0f},
                            Point3{0.0f, 1.0f, 0.0f}, 700.0f, 800, 600);
}

const MeshCase kMeshes[] = {
    {"quad grid", [](Object* o, Lcg* r) { AddGrid(o, 6, 0.5f, false, 0.0f, r); }, FrontView},
    {"triangle grid", [](Object* o, Lcg* r) { AddGrid(o, 6, 0.5f, true, 0.0f, r); }, FrontView},
    {"perturbed quads", [](Object* o, Lcg* r) { AddGrid(o, 8, 0.375f, false, 0.08f, r); },
     FrontView},
    {"perturbed triangles, oblique",
     [](Object* o, Lcg* r) { AddGrid(o, 8, 0.375f, true, 0.08f, r); }, Oblique},
    {"dense quad grid in perspective",
     [](Object* o, Lcg* r) { AddGrid(o, 30, 0.1f, false, 0.0f, r); }, FromAbove},
    {"torus, oblique", [](Object* o, Lcg*) { AddTorus(o); }, Oblique},
    {"torus in perspective", [](Object* o, Lcg*) { AddTorus(o); }, FromAbove},
};

struct Gesture {
  Point3 from, to;
  int32_t start_vertex, end_vertex;
};

// Starts on a vertex two times in three and ends on one one time in three, as the knife is used;
// vertex-to-vertex gestures on a regular grid often run through further vertices, and a third of
// the others are aimed through one.
Gesture RandomGesture(Lcg* random, const Object& object, const Scene& scene) {
  const int32_t count = object.VertexCount();
  Gesture g;
  g.start_vertex = random->Below(3) != 0 ? random->Below(count) : -1;
  g.end_vertex = random->Below(3) == 0 ? random->Below(count) : -1;
  if (g.end_vertex == g.start_vertex) g.end_vertex = -1;
  const auto anywhere = [&] {
    return Point3{random->Uniform(50.0f, 750.0f), random->Uniform(50.0f, 550.0f), 0.0f};
  };
  const auto screen_of = [&](int32_t v) {
    const Point3 p = scene.Project(object.Vertex(v));
    return Point3{p.x, p.y, 0.0f};
  };
  g.from = g.start_vertex >= 0 ? screen_of(g.start_vertex) : anywhere();
  g.to = g.end_vertex >= 0 ? screen_of(g.end_vertex) : anywhere();
  if (g.end_vertex < 0 && random->Below(3) == 0) {
    // Aimed at a vertex and carried on past it: the knife runs through that vertex.
    const Point3 aim = screen_of(random->Below(count));
    const float reach = random->Uniform(1.2f, 2.5f);
    g.to = Point3{g.from.x + reach * (aim.x - g.from.x), g.from.y + reach * (aim.y - g.from.y), 0};
  }
  return g;
}

bool ShareAFace(const Object& object, int32_t a, int32_t b) {
  for (int32_t f = 0; f < object.FaceCount(); ++f) {
    const std::vector<int32_t> points = object.FacePoints(f);
    bool has_a = false, has_b = false;
    for (int32_t v : points) has_a |= v == a, has_b |= v == b;
    if (has_a && has_b) return true;
  }
  return false;
}

// The screen points of the vertices of the visible faces, by vertex.
struct VisibleVertex {
  int32_t vertex;
  Point3 screen;
};
std::vector<VisibleVertex> VisibleVertices(const Object& object, const Scene& scene) {
  std::vector<bool> seen(static_cast<size_t>(object.VertexCount()), false);
  std::vector<VisibleVertex> visible;
  for (int32_t f = 0; f < object.FaceCount(); ++f) {
    if (scene.FaceVisible(object, f) == 0) continue;
    for (int32_t v : object.FacePoints(f)) {
      if (seen[static_cast<size_t>(v)]) continue;
      seen[static_cast<size_t>(v)] = true;
      visible.push_back({v, scene.Project(object.Vertex(v))});
    }
  }
  return visible;
}

// Whether a vertex of a visible face, other than the gesture's own, lies on the knife or so near
// it (twice the tolerance) that the two rules may part.
bool VertexNearKnife(const std::vector<VisibleVertex>& visible, const Gesture& g) {
  const double wx = double(g.to.x) - g.from.x, wy = double(g.to.y) - g.from.y;
  for (const VisibleVertex& p : visible) {
    if (p.vertex == g.start_vertex || p.vertex == g.end_vertex) continue;
    const double dx = double(p.screen.x) - g.from.x, dy = double(p.screen.y) - g.from.y;
    double s = (dx * wx + dy * wy) / (wx * wx + wy * wy);
    s = s < 0.0 ? 0.0 : (s > 1.0 ? 1.0 : s);
    if (std::hypot(dx - s * wx, dy - s * wy) <= 2.0 * kOnKnifePixels) return true;
  }
  return false;
}

// A logged host call without its handle, which differs between the two copies.
struct Call {
  standin::HostCall call;
  int32_t a, b, c, result;
  bool operator==(const Call& o) const {
    return call == o.call && a == o.a && b == o.b && c == o.c && result == o.result;
  }
};
std::ostream& operator<<(std::ostream& out, const Call& call) {
  return out << standin::HostCallName(call.call) << " " << call.a << " " << call.b << " " << call.c
             << " -> " << call.result;
}

struct Outcome {
  bool cut = false;
  std::vector<Call> log;
};

Outcome CutOnce(Object* object, Scene* scene, const Gesture& g, bool reference) {
  Outcome outcome;
  TheHost().calls.clear();
  TheHost().log_calls = true;
  if (reference) {
    std::unique_ptr<EdgeCutTable> table(cut_reference::FindCrossedEdges(
        object->handle(), scene->handle(), g.from, g.to, g.start_vertex, g.end_vertex));
    if (table)
      cut_reference::SplitFaces(object->handle(), table.get(), g.start_vertex, g.end_vertex);
    outcome.cut = table != nullptr;
  } else {
    std::unique_ptr<EdgeCutTable> table(FindCrossedEdges(object->handle(), scene->handle(), g.from,
                                                         g.to, g.start_vertex, g.end_vertex));
    outcome.cut = table != nullptr && SplitFaces(object->handle(), table.get());
  }
  TheHost().log_calls = false;
  for (const standin::LoggedCall& call : TheHost().calls) {
    outcome.log.push_back({call.call, call.a, call.b, call.c, call.result});
  }
  return outcome;
}

bool SameVertices(const Object& a, const Object& b) {
  if (a.VertexCount() != b.VertexCount()) return false;
  for (int32_t v = 0; v < a.VertexCount(); ++v) {
    const Point3 p = a.Vertex(v), q = b.Vertex(v);
    if (Bits(p.x) != Bits(q.x) || Bits(p.y) != Bits(q.y) || Bits(p.z) != Bits(q.z)) return false;
  }
  return true;
}

TEST_F(CutTest, AgreesWithTheFormerRulesWhereNoVertexIsOnTheKnife) {
  for (const MeshCase& mesh : kMeshes) {
    SCOPED_TRACE(mesh.name);
    Lcg random(20270103u);
    Object pristine;
    mesh.build(&pristine, &random);
    Scene view = mesh.view();
    const std::vector<VisibleVertex> visible = VisibleVertices(pristine, view);
    int32_t compared = 0, through = 0;
    for (int32_t trial = 0; trial < 400; ++trial) {
      const Gesture g = RandomGesture(&random, pristine, view);
      if (g.start_vertex >= 0 && g.end_vertex >= 0 &&
          ShareAFace(pristine, g.start_vertex, g.end_vertex)) {
        continue;  // the shared face decides such a gesture before any search
      }
      SCOPED_TRACE(testing::Message() << "trial " << trial << " from " << g.from.x << ","
                                      << g.from.y << " (" << g.start_vertex << ") to " << g.to.x
                                      << "," << g.to.y << " (" << g.end_vertex << ")");
      Object former = pristine;
      Object knife = pristine;
      const Outcome expected = CutOnce(&former, &view, g, true);
      const Outcome got = CutOnce(&knife, &view, g, false);
      if (VertexNearKnife(visible, g)) {
        ++through;
        ExpectSoundCut(pristine, knife, false);
      } else {
        ++compared;
        EXPECT_EQ(got.cut, expected.cut);
        EXPECT_EQ(got.log, expected.log);
        EXPECT_TRUE(SameVertices(knife, former));
        EXPECT_EQ(ReadFaces(knife), ReadFaces(former));
      }
      if (HasFailure()) return;
    }
    // Enough of both kinds to say something.
    EXPECT_GT(compared, 100);
    EXPECT_GT(through, 40);
  }
}

}  // namespace
}  // namespace cut_test
