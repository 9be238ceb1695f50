// Picking on every pointer move: the plug-in's whole pointer-move handler over a grid of V
// vertices, beside the three host calls per vertex it cannot avoid (host-min: reference count,
// vertex read, projection) and the same projection and compare on flat arrays (floor). Then a
// whole gesture (press, 10 drags, release) on the 10^6-face grid, beside its one cut.
#include <benchmark/benchmark.h>
#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/host_api.h"
#include "frame/scene_values.h"
#include "grid.h"
#include "host/document.h"
#include "host/host_state.h"
#include "ratio_report.h"
#include "tool/kerfmark.h"

namespace bench {
namespace {

// Grids of (n + 1)^2 vertices: about 10^4, 10^5 and 10^6.
constexpr int32_t kPickGrids[] = {99, 315, 999};
constexpr int32_t kGestureGrid = 1000;

struct PickScene {
  int32_t n = 0;
  std::unique_ptr<standin::Document> document;
  standin::Object* object = nullptr;
  std::unique_ptr<standin::Scene> scene;
};

PickScene& PickSceneFor(int32_t n) {
  static PickScene cached;
  if (cached.document == nullptr || cached.n != n) {
    cached = PickScene();
    cached.n = n;
    cached.document = std::make_unique<standin::Document>();
    cached.object = cached.document->AddObject("grid");
    BuildGrid(cached.object, n, GridKind::kQuads);
    cached.scene = std::make_unique<standin::Scene>(GridView());
  }
  return cached;
}

// The cursor sits near the grid's centre vertex, alternating by a pixel so that every move is a
// real pick.
MouseState CursorNearCentre(int64_t iteration) {
  const Point3 centre = GridScreen(0.5f, 0.5f);
  MouseState mouse = {};
  mouse.pos_x = static_cast<int32_t>(centre.x) + 2 + static_cast<int32_t>(iteration & 1);
  mouse.pos_y = static_cast<int32_t>(centre.y) + 1;
  return mouse;
}

void PointerMove(benchmark::State& state, int32_t n) {
  if (!BindHost()) return state.SkipWithError("stand-in host not bound");
  PickScene& pick = PickSceneFor(n);
  // The host answers the edit options from this document, not one an earlier benchmark left.
  standin::TheHost().Reset();
  standin::TheHost().event_document = pick.document.get();
  Kerfmark knife;
  knife.HandleDocumentOpened(pick.document->handle(), nullptr, nullptr);
  int64_t iteration = 0;
  for (auto _ : state) {
    MouseState mouse = CursorNearCentre(iteration++);
    benchmark::DoNotOptimize(
        knife.HandlePointerMove(pick.document->handle(), pick.scene->handle(), &mouse));
    // One recorded request a move; dropped before the record grows with the iterations.
    if ((iteration & 1023) == 0) standin::TheHost().requests.clear();
  }
  if (!knife.hover.IsSet()) state.SkipWithError("the pick found nothing");
  standin::TheHost().Reset();
  SetPerItemCounters(state, "vertices", pick.object->VertexCount());
}

void PickHostMin(benchmark::State& state, int32_t n) {
  if (!BindHost()) return state.SkipWithError("stand-in host not bound");
  PickScene& pick = PickSceneFor(n);
  ObjectRef object = pick.object->handle();
  SceneRef scene = pick.scene->handle();
  const int32_t vertex_count = pick.object->VertexCount();
  for (auto _ : state) {
    float sum = 0.0f;
    for (int32_t j = 0; j < vertex_count; ++j) {
      if (g_host.MQObj_GetVertexRefCount(object, j) == 0) continue;
      SceneValues values = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
      g_host.MQObj_GetVertex(object, j, &values.in);
      ProjectInPlace(scene, &values);
      sum += values.out.x;
    }
    benchmark::DoNotOptimize(sum);
  }
  SetPerItemCounters(state, "vertices", vertex_count);
}

void PickFloor(benchmark::State& state, int32_t n) {
  PickScene& pick = PickSceneFor(n);
  const std::vector<Point3>& positions = pick.object->positions;
  const Point3 origin = GridScreen(0.0f, 0.0f);
  const float scale = GridScreen(1.0f, 0.0f).x - origin.x;
  int64_t iteration = 0;
  for (auto _ : state) {
    const MouseState mouse = CursorNearCentre(iteration++);
    float best = 100.0f;
    int32_t found = -1;
    for (size_t j = 0; j < positions.size(); ++j) {
      const float sx = origin.x + positions[j].x * scale;
      const float sy = origin.y - positions[j].y * scale;
      const double dx = static_cast<double>(sx) - mouse.pos_x;
      const double dy = static_cast<double>(sy) - mouse.pos_y;
      const float d = static_cast<float>(dx * dx + dy * dy);
      if (d < best) {
        best = d;
        found = static_cast<int32_t>(j);
      }
    }
    benchmark::DoNotOptimize(found);
  }
  SetPerItemCounters(state, "vertices", static_cast<int64_t>(positions.size()));
}

// A whole gesture on the 10^6-face grid: press on a vertex at the left edge, ten drags across,
// release. The grid is restored outside the timing.
void WholeGesture(benchmark::State& state) {
  if (!BindHost()) return state.SkipWithError("stand-in host not bound");
  standin::Document document;
  standin::Object* working = document.AddObject("grid");
  BuildGrid(working, kGestureGrid, GridKind::kQuads);
  const standin::Object pristine(*working);
  standin::Scene scene = GridView();
  Kerfmark knife;
  knife.HandleDocumentOpened(document.handle(), nullptr, nullptr);
  // Vertex (0, 500) sits at y = 0.5; the drags end beyond the right edge, slightly lower, so
  // that the segment crosses every column between rows and hits no other vertex.
  const Point3 start = GridScreen(0.0f, 0.5f);
  const Point3 end = GridScreen(1.01f, 0.50037f);
  int32_t cut_faces = 0;
  for (auto _ : state) {
    MouseState press = {};
    press.pos_x = static_cast<int32_t>(start.x);
    press.pos_y = static_cast<int32_t>(start.y);
    knife.HandleLeftPress(document.handle(), scene.handle(), &press);
    for (int drag = 1; drag <= 10; ++drag) {
      MouseState mouse = {};
      mouse.pos_x = static_cast<int32_t>(start.x + (end.x - start.x) * drag / 10.0f);
      mouse.pos_y = static_cast<int32_t>(start.y + (end.y - start.y) * drag / 10.0f);
      knife.HandleLeftDrag(document.handle(), scene.handle(), &mouse);
    }
    MouseState release = {};
    knife.HandleLeftRelease(document.handle(), scene.handle(), &release);
    state.PauseTiming();
    cut_faces = working->FaceCount() - pristine.FaceCount();
    RestoreGrid(working, pristine, kGestureGrid);
    standin::TheHost().Reset();
    state.ResumeTiming();
  }
  if (cut_faces <= 0) state.SkipWithError("the gesture cut nothing");
  SetPerItemCounters(state, "faces", pristine.FaceCount());
}

std::string PickRunName(const char* family, int32_t n) {
  return std::string(family) + "/" + std::to_string((n + 1) * (n + 1));
}

const bool kRegistered = [] {
  for (int32_t n : kPickGrids) {
    const int32_t vertices = (n + 1) * (n + 1);
    benchmark::RegisterBenchmark(PickRunName("PointerMove", n).c_str(), PointerMove, n)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(PickRunName("PickHostMin", n).c_str(), PickHostMin, n)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(PickRunName("PickFloor", n).c_str(), PickFloor, n)
        ->Unit(benchmark::kMillisecond);
    const std::string size = "V=" + std::to_string(vertices);
    AddRatio("pointer move / pick host-min, " + size, PickRunName("PointerMove", n),
             PickRunName("PickHostMin", n));
    AddRatio("pointer move / pick floor, " + size, PickRunName("PointerMove", n),
             PickRunName("PickFloor", n));
  }
  benchmark::RegisterBenchmark("WholeGesture/quads/1000", WholeGesture)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(5);
  AddRatio("whole gesture / its cut, quads N=1000", "WholeGesture/quads/1000/iterations:5",
           "Cut/quads/" + std::to_string(kGestureGrid) + "/real_time");
  return true;
}();

}  // namespace
}  // namespace bench
