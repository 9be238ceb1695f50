// The cut across a dense grid: the plug-in's whole ApplyCut, beside the host calls it cannot avoid
// (host-min) and the same test on flat arrays with no host at all (floor).
//
//   N x N cells over [0, 1]^2, front view; the gesture runs across the whole grid at
//   y = 0.50037, between two rows of vertices, so it crosses N + 1 vertical edges and no vertex.
#include <benchmark/benchmark.h>
#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "cut/segments_cross.h"
#include "frame/host_api.h"
#include "frame/scene_values.h"
#include "grid.h"
#include "host/document.h"
#include "host/host_state.h"
#include "ratio_report.h"
#include "tool/kerfmark.h"

namespace bench {
namespace {

// The size 316 gives about a hundred thousand cells (316 * 316 = 99856) and is the base of the
// per-face ratios registered below, so it has to stay in this list.
constexpr int32_t kSizes[] = {100, 316, 1000, 2000};
// In cells this is 50.037 for N = 100, 158.117 for 316, 500.37 for 1000 and 1000.74 for 2000, so
// it falls on no row of vertices. A new size has to be checked for the same.
constexpr float kCutHeight = 0.50037f;

// One grid at a time: the three measurements of a size run one after another and share it.
struct Grid {
  GridKind kind = GridKind::kQuads;
  int32_t n = 0;
  std::unique_ptr<standin::Document> document;
  // Points at the object that lives in the document above and is cut again and again; pristine is
  // the uncut copy it is restored from.
  standin::Object* working = nullptr;
  std::unique_ptr<standin::Object> pristine;
  std::unique_ptr<FlatGrid> flat;
};

// Returns the shared grid, rebuilt when the kind or the size differs from the last call.
// Rebuilding frees the old document and objects, so no pointer into the grid may be kept across a
// call with other arguments.
Grid& GridFor(GridKind kind, int32_t n) {
  static Grid grid;
  if (grid.document == nullptr || grid.kind != kind || grid.n != n) {
    grid = Grid();
    grid.kind = kind;
    grid.n = n;
    grid.document = std::make_unique<standin::Document>();
    grid.working = grid.document->AddObject("grid");
    BuildGrid(grid.working, n, kind);
    grid.pristine = std::make_unique<standin::Object>(*grid.working);
  }
  return grid;
}

void Cut(benchmark::State& state, GridKind kind, int32_t n) {
  if (!BindHost()) {
    state.SkipWithError("stand-in host not bound");
    return;
  }
  Grid& grid = GridFor(kind, n);
  standin::Scene scene = GridView();
  Kerfmark plugin;
  plugin.document = grid.document->handle();
  // Reset comes first, since it would also clear the event document set on the next line.
  standin::TheHost().Reset();
  standin::TheHost().event_document = grid.document.get();
  // The gesture starts and ends a little outside the grid, so the border edges at x = 0 and x = 1
  // are crossed as well.
  const Point3 from = GridScreen(-0.01f, kCutHeight);
  const Point3 to = GridScreen(1.01f, kCutHeight);
  // Counted on the uncut copy, because the working object gains faces with each cut.
  const int64_t faces = grid.pristine->FaceCount();

  AllocationTally tally = {};
  bool every_cut = true;
  int64_t faces_after = 0;
  for (auto _ : state) {
    // Each iteration needs an uncut grid, and restoring it is kept out of the time. The tally is
    // cleared last, so what the restoring allocates is not charged to the cut.
    state.PauseTiming();
    RestoreGrid(grid.working, *grid.pristine, n);
    standin::TheHost().requests.clear();
    ResetTally();
    state.ResumeTiming();
    every_cut &= plugin.CutAlongGesture(grid.document->handle(), scene.handle(), from, to,
                                        kNoVertex, kNoVertex);
    // Overwritten on each pass, so the counters below describe the last cut. Touched bytes are
    // added when a block is freed, so a block still held at this point is missing from them.
    tally = Tally();
    faces_after = grid.working->FaceCount();
  }
  // The host's event document is this grid's, which a later size frees.
  standin::TheHost().Reset();
  if (!every_cut) state.SkipWithError("the gesture cut nothing");
  SetPerItemCounters(state, "faces", faces);
  state.counters["alloc_B/face"] = static_cast<double>(tally.nothrow_bytes) / faces;
  state.counters["touched_B/face"] = static_cast<double>(tally.touched_bytes) / faces;
  state.counters["host_alloc_B"] = static_cast<double>(tally.other_bytes);
  state.counters["pieces"] = static_cast<double>(faces_after - faces);
}

// Exactly the reads the cut must ask of the host, in a plain loop: per visible face its point
// count and points, per edge two vertex reads and two projections; then per face the splitter's
// snapshot.
void HostMin(benchmark::State& state, GridKind kind, int32_t n) {
  if (!BindHost()) {
    state.SkipWithError("stand-in host not bound");
    return;
  }
  Grid& grid = GridFor(kind, n);
  standin::Scene scene = GridView();
  ObjectRef object = grid.working->handle();
  SceneRef view = scene.handle();
  // An earlier Cut on this shared grid may have left it divided.
  RestoreGrid(grid.working, *grid.pristine, n);
  std::vector<int32_t> flags(static_cast<size_t>(grid.working->FaceCount()));

  for (auto _ : state) {
    float sink = 0.0f;
    SceneValues from = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    SceneValues to = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    const int32_t face_count = g_host.MQObj_GetFaceCount(object);
    benchmark::DoNotOptimize(g_host.MQObj_GetVertexCount(object));
    g_host.MQScene_GetVisibleFace(view, object, flags.data());
    for (int32_t f = 0; f < face_count; ++f) {
      const int32_t count = g_host.MQObj_GetFacePointCount(object, f);
      // The local arrays hold four corners, so larger faces are skipped, as are those without
      // corners and those not flagged visible.
      if (count <= 0 || count > 4 || flags[f] == 0) continue;
      int32_t points[4];
      g_host.MQObj_GetFacePointArray(object, f, points);
      for (int32_t k = 0; k < count; ++k) {
        g_host.MQObj_GetVertex(object, points[k], &from.in);
        // The last corner pairs with the first: with count = 4, k = 3 reads points[0]. Vertices
        // are read again for each edge and not cached.
        g_host.MQObj_GetVertex(object, points[k + 1 == count ? 0 : k + 1], &to.in);
        ProjectInPlace(view, &from);
        ProjectInPlace(view, &to);
        sink += from.out.x + to.out.y;
      }
    }
    const int32_t split_count = g_host.MQObj_GetFaceCount(object);
    for (int32_t f = 0; f < split_count; ++f) {
      const int32_t count = g_host.MQObj_GetFacePointCount(object, f);
      if (count <= 0 || count > 4) continue;
      int32_t points[4];
      Coord2 uvs[4];
      uint32_t colors[4];
      g_host.MQObj_GetFacePointArray(object, f, points);
      g_host.MQObj_GetFaceCoordinateArray(object, f, uvs);
      for (int32_t k = 0; k < count; ++k) colors[k] = g_host.MQObj_GetFaceVertexColor(object, f, k);
      const int32_t material = g_host.MQObj_GetFaceMaterial(object, f);
      benchmark::DoNotOptimize(points);
      benchmark::DoNotOptimize(uvs);
      benchmark::DoNotOptimize(colors);
      benchmark::DoNotOptimize(material);
    }
    benchmark::DoNotOptimize(sink);
  }
  SetPerItemCounters(state, "faces", grid.working->FaceCount());
}

// No host: every vertex projected once into an array, every face edge tested.
void Floor(benchmark::State& state, GridKind kind, int32_t n) {
  Grid& grid = GridFor(kind, n);
  // Built on first demand, outside the timed loop, and kept until GridFor replaces the grid.
  if (grid.flat == nullptr) grid.flat = std::make_unique<FlatGrid>(BuildFlatGrid(n, kind));
  const FlatGrid& flat = *grid.flat;
  const Point3 from = GridScreen(-0.01f, kCutHeight);
  const Point3 to = GridScreen(1.01f, kCutHeight);
  const Point3 origin = GridScreen(0.0f, 0.0f);
  // The front view is taken as one scale and an offset, with y pointing down on the screen. Two
  // projected points give both, so the loop below can project without a host call.
  const float scale = GridScreen(1.0f, 0.0f).x - origin.x;
  std::vector<Point3> screen(flat.positions.size());
  const int32_t per_face = flat.corners_per_face;
  const int32_t face_count = flat.FaceCount();

  for (auto _ : state) {
    for (size_t v = 0; v < flat.positions.size(); ++v) {
      const Point3& p = flat.positions[v];
      screen[v] = Point3{origin.x + scale * p.x, origin.y - scale * p.y, -p.z};
    }
    int32_t crossings = 0;
    const int32_t* corners = flat.corners.data();
    for (int32_t f = 0; f < face_count; ++f, corners += per_face) {
      for (int32_t k = 0; k < per_face; ++k) {
        const int32_t a = corners[k];
        const int32_t b = corners[k + 1 == per_face ? 0 : k + 1];
        float r;
        // An edge shared by two faces is tested from both sides, so crossings is a sum to keep the
        // work alive and not the number of edges cut.
        crossings += SegmentsCross(screen[a], screen[b], from, to, &r) ? 1 : 0;
      }
    }
    benchmark::DoNotOptimize(crossings);
  }
  SetPerItemCounters(state, "faces", face_count);
}

// The name as the library reports it: UseRealTime appends "/real_time" to the registered name. If
// the two differ, the ratios find no run and are not printed.
std::string RunName(const char* family, GridKind kind, int32_t n) {
  return std::string(family) + "/" + GridKindName(kind) + "/" + std::to_string(n) + "/real_time";
}

// Runs while globals are initialised, before main, so that the benchmarks and ratios are known
// when main starts them.
const bool kRegistered = [] {
  for (const GridKind kind : {GridKind::kQuads, GridKind::kTriangles}) {
    for (const int32_t n : kSizes) {
      using Measure = void (*)(benchmark::State&, GridKind, int32_t);
      // The three measurements of a size are registered side by side, so in the usual order the
      // grid is built once for all of them.
      const std::pair<const char*, Measure> families[] = {
          {"Floor", Floor}, {"HostMin", HostMin}, {"Cut", Cut}};
      for (const auto& family : families) {
        const std::string name =
            std::string(family.first) + "/" + GridKindName(kind) + "/" + std::to_string(n);
        benchmark::RegisterBenchmark(name.c_str(), family.second, kind, n)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
      }
      const std::string size = std::string(GridKindName(kind)) + " N=" + std::to_string(n);
      AddRatio("cut / host-min, " + size, RunName("Cut", kind, n), RunName("HostMin", kind, n));
      AddRatio("cut / floor, " + size, RunName("Cut", kind, n), RunName("Floor", kind, n));
      AddRatio("host-min / floor, " + size, RunName("HostMin", kind, n), RunName("Floor", kind, n));
    }
    for (const int32_t n : kSizes) {
      if (n == 316) continue;
      // Cost per face against that at N = 316: a value near 1 means the time grows in step with
      // the number of faces.
      AddRatio(
          std::string("cut per face N=") + std::to_string(n) + " / N=316, " + GridKindName(kind),
          RunName("Cut", kind, n), RunName("Cut", kind, 316));
    }
  }
  return true;
}();

}  // namespace
}  // namespace bench
