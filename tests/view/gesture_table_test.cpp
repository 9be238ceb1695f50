// One table of gestures, each played through both commands in this process: `kerfmark cut`
// with the options that name it, and the view's session with the pointer events a page sends for
// it, in the same framed front view. What they say must be the same: the summary line, the cut
// report or why nothing was cut (the command's standard error, after its notes on what the press
// picked, which the page shows as the pointer moves), the mesh written, and whether anything was
// cut.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cut_command.h"
#include "host/session.h"
#include "view/view_session.h"

namespace {

struct Mesh {
  const char* text;
  const char* extension;  // of the input and both outputs
};

// Two quads side by side, seen from the front:
//   3---4---5
//   |   |   |
//   0---1---2
const Mesh kStrip = {
    "o Strip\nv 0 0 0\nv 1 0 0\nv 2 0 0\nv 0 1 0\nv 1 1 0\nv 2 1 0\nf 1 2 5 4\nf 2 3 6 5\n",
    ".obj"};
// A triangle standing on its base: 0 (0,0), 1 (2,0), apex 2 (1,2).
const Mesh kTriangle = {"o Tri\nv 0 0 0\nv 2 0 0\nv 1 2 0\nf 1 2 3\n", ".obj"};
// One quad, 0 1 2 3 anticlockwise from its bottom left.
const Mesh kQuad = {"o Quad\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n", ".obj"};
// The strip's left quad, and above it a hidden quad that only a knife going up crosses.
const Mesh kHiddenAbove = {
    "o Strip\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n"
    "o Cover\n# kerfmark: hidden\nv 0 2 0\nv 1 2 0\nv 1 3 0\nv 0 3 0\nf 5 6 7 8\n",
    ".obj"};
// The strip's left quad, and a quad that is not the current object off to its right.
const Mesh kTwoObjects = {
    "o Strip\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n"
    "o Other\nv 2 0 0\nv 3 0 0\nv 3 1 0\nv 2 1 0\nf 5 6 7 8\n",
    ".obj"};
// A quad and a triangle beside it; a knife from 3 into the triangle leaves it whole with a new
// vertex on its edge 1-2, a T-junction the weld closes:
//   3-----2
//   |  Q  |  \  T
//   0-----1---4
const Mesh kQuadAndTriangle = {
    "o T\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\nf 1 2 3 4\nf 2 5 3\n", ".obj"};
// A box's front face and its top face, seen from the front: 5 lies behind 0 at the same pixel,
// on the top face with it, and outranks it, so a press on 0 picks 5.
const Mesh kBoxCorner = {
    "o Box\nv 0 1 1\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\nf 1 4 5 6\n", ".obj"};
// A quad, and a locked one to its right (a document: OBJ cannot lock).
const Mesh kLockedBeside = {
    "Metasequoia Document\nFormat Text Ver 1.0\n"
    "Object \"open\" {\n\tvertex 4 {\n\t\t0 0 0\n\t\t1 0 0\n\t\t1 1 0\n\t\t0 1 0\n\t}\n"
    "\tface 1 {\n\t\t4 V(3 2 1 0)\n\t}\n}\n"
    "Object \"lock\" {\n\tlocking 1\n\tvertex 4 {\n\t\t2 0 0\n\t\t3 0 0\n\t\t3 1 0\n\t\t2 1 0\n"
    "\t}\n\tface 1 {\n\t\t4 V(3 2 1 0)\n\t}\n}\nEof\n",
    ".mqo"};

// A point of the gesture: vertex `vertex` of object `object`, moved by (dx, dy) pixels, or a
// pixel far from every vertex. Given to `kerfmark cut` as the vertex while it is not moved.
struct GesturePixel {
  int32_t object = 0;
  int32_t vertex = 0;
  int32_t dx = 0, dy = 0;
};

struct GestureRow {
  const char* name;
  const Mesh* mesh;
  GesturePixel from, to;
  std::string keys;  // "shift", "snap", "weld", "only": with --current-only, object 1 current
  int status;        // of `kerfmark cut`
  const char* says;  // a line the report (or, for a missed press, the note) holds
  std::vector<GesturePixel> via;
  bool Has(const char* key) const { return keys.find(key) != std::string::npos; }
};

GestureRow Row(const char* name, const Mesh& mesh, GesturePixel from, GesturePixel to,
               const char* keys, int status, const char* says, std::vector<GesturePixel> via = {}) {
  return {name, &mesh, from, to, keys, status, says, std::move(via)};
}

// Lines with their line ends.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
    lines.push_back(text.substr(at, end - at));
    at = end;
  }
  return lines;
}

std::string Read(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// What a command said of the gesture.
struct Said {
  std::string summary;  // the summary line, without its line end
  std::string report;   // the page's report; the command's standard error
  bool missed = false;  // the page's: the press found no vertex
  std::string mesh;     // the file written
};

class GestureTable : public ::testing::Test {
 protected:
  void SetUp() override {
    char scratch[] = "/tmp/kerfmark-gestures-XXXXXX";
    ASSERT_NE(mkdtemp(scratch), nullptr);
    dir_ = scratch;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The row played as a page plays it; the pixels it used are kept for the command line.
  Said PlayInView(const GestureRow& row) {
    Said said;
    ViewSession session;
    ViewFiles files;
    files.input_path = Input(row);
    files.output_path = dir_ + "/page" + row.mesh->extension;
    std::string error;
    EXPECT_TRUE(session.Load(files, error)) << error;
    if (row.Has("only")) {
      EXPECT_EQ(session.Objects(ObjectRequest{"a", 1, 1}).status, 200);
    }
    from_ = Pixel(session, row.from);
    to_ = Pixel(session, row.to);
    vias_.clear();
    for (const GesturePixel& via : row.via) vias_.push_back(Pixel(session, via));
    const int32_t held = row.Has("shift") ? standin::kShiftKey : 0;
    const int32_t drag =
        standin::kLeftButton | held | (row.Has("snap") ? standin::kRightButton : 0);
    int64_t sequence = 0;
    auto send = [&](const char* kind, const std::array<int32_t, 2>& at, int32_t buttons) {
      const PagePointer event{kind, at[0], at[1], buttons, "a", ++sequence};
      EXPECT_EQ(session.Pointer(event).status, 200) << kind;
    };
    send("move", from_, held);
    send("press", from_, standin::kLeftButton | held);
    for (const std::array<int32_t, 2>& via : vias_) send("drag", via, drag);
    send("drag", to_, drag);
    send("release", to_, held);
    if (row.Has("weld")) {
      EXPECT_EQ(session.Weld("a").status, 200);
    }
    EXPECT_EQ(session.Save("a").status, 200);
    const nlohmann::json status = session.State("a")["status"];
    said.summary = status["summary"];
    said.report = status["report"];
    said.missed = status["missed"];
    session.Close();
    said.mesh = Read(files.output_path);
    return said;
  }

  // The same row as `kerfmark cut` options, at the pixels the page used.
  Said RunCommand(const GestureRow& row, int& status) {
    const std::string output = dir_ + "/cli" + row.mesh->extension;
    std::vector<std::string> args = {"cut", Input(row), "-o", output};
    auto pixel = [](const std::array<int32_t, 2>& at) {
      return std::to_string(at[0]) + "," + std::to_string(at[1]);
    };
    auto vertex = [](const GesturePixel& at) {
      return std::to_string(at.object) + ":" + std::to_string(at.vertex);
    };
    const bool from_vertex = row.from.dx == 0 && row.from.dy == 0 && !Far(row.from);
    const bool to_vertex = row.to.dx == 0 && row.to.dy == 0 && !Far(row.to);
    args.insert(args.end(), {from_vertex ? "--from-vertex" : "--from",
                             from_vertex ? vertex(row.from) : pixel(from_)});
    for (const std::array<int32_t, 2>& via : vias_) args.insert(args.end(), {"--via", pixel(via)});
    args.insert(args.end(),
                {to_vertex ? "--to-vertex" : "--to", to_vertex ? vertex(row.to) : pixel(to_)});
    for (const char* key : {"shift", "snap", "weld"}) {
      if (row.Has(key)) args.push_back(std::string("--") + key);
    }
    if (row.Has("only")) args.insert(args.end(), {"--current", "@1", "--current-only"});
    std::ostringstream out, err;
    status = RunKerfmark(args, out, err);
    Said said;
    said.summary = out.str().substr(0, out.str().find('\n'));
    said.report = err.str();
    said.mesh = Read(output);
    return said;
  }

  std::string Input(const GestureRow& row) const { return dir_ + "/in" + row.mesh->extension; }
  static bool Far(const GesturePixel& at) { return at.object < 0; }
  static std::array<int32_t, 2> Pixel(ViewSession& session, const GesturePixel& at) {
    if (Far(at)) return {3, 3};  // the view's corner, far from the framed mesh
    Point3 screen{};
    EXPECT_TRUE(session.ProjectVertex("a", at.object, at.vertex, screen));
    return {static_cast<int32_t>(std::lround(screen.x)) + at.dx,
            static_cast<int32_t>(std::lround(screen.y)) + at.dy};
  }

  std::string dir_;
  std::array<int32_t, 2> from_{}, to_{};
  std::vector<std::array<int32_t, 2>> vias_;
};

constexpr GesturePixel kFar = {-1, 0, 0, 0};
// What the command says of a press that found no vertex, and the page shows as "missed".
constexpr const char* kNoVertexNear = "is not within 10 px of a vertex";

TEST_F(GestureTable, BothCommandsSayTheSameOfEveryGesture) {
  const std::string nothing = "kerfmark: note: nothing was cut: ";
  const GestureRow rows[] = {
      Row("a cut across both quads, out past the strip", kStrip, {0, 0}, {0, 5, 60, 40}, "", 0, ""),
      Row("a drag through a pixel on the way", kStrip, {0, 0}, {0, 5, 60, 40}, "", 0, "",
          {{0, 4, 0, -60}}),
      Row("snapped onto the opposite corner: the quad split along its diagonal", kQuad, {0, 0},
          {0, 2}, "snap", 0, ""),
      Row("shift: straight down from the apex, whatever the pointer's slant", kTriangle, {0, 2},
          {0, 0, 40, 40}, "shift", 0, ""),
      Row("shift along the bottom edges: through their vertices only", kStrip, {0, 0},
          {0, 2, 60, -5}, "shift", 3,
          "the knife passed through 2 vertices and crossed no edge between them"),
      Row("a click", kStrip, {0, 4}, {0, 4}, "", 3, "the knife has no length"),
      Row("no vertex under the press", kStrip, kFar, {0, 5, 60, 40}, "", 3, kNoVertexNear),
      Row("snapped start and end on one face, not opposite", kQuad, {0, 0}, {0, 1}, "snap", 3,
          "its start and end vertex share a face"),
      Row("snapping that finds no vertex to end on", kQuad, {0, 0}, kFar, "snap", 3,
          "the knife has no length"),
      Row("snapping that finds no vertex, from a vertex behind another on one face", kBoxCorner,
          {0, 0}, kFar, "snap", 3, "the knife has no length"),
      Row("across a hidden object only", kHiddenAbove, {0, 3}, {1, 2, 0, 30}, "", 3,
          "the knife crossed only faces that face away or are hidden"),
      Row("across a locked object only", kLockedBeside, {0, 2}, {1, 0, 30, -40}, "", 3,
          "the knife crossed only faces of locked objects"),
      Row("a press on an object that is not the current one, current object only", kTwoObjects,
          {0, 2}, {1, 1, 40, -30}, "only", 3, kNoVertexNear),
      Row("a cut through a vertex on the way: the quad split along its diagonal", kStrip, {0, 0},
          {0, 4, 60, -60}, "", 0, "the knife passed through 1 vertex\n"),
      Row("a cut ending inside a face", kQuadAndTriangle, {0, 3}, {0, 4, -40, -12}, "", 0,
          "1 face was left whole with one cut edge (a T-junction)"),
      Row("welded: the T-junction closed", kQuadAndTriangle, {0, 3}, {0, 4, -40, -12}, "weld", 0,
          "split 1 face through the new vertex on its edge"),
      Row("welded: a cut with nothing to merge", kStrip, {0, 0}, {0, 5, 60, 40}, "weld", 0, ""),
  };
  for (const GestureRow& row : rows) {
    SCOPED_TRACE(row.name);
    std::ofstream(Input(row), std::ios::binary) << row.mesh->text;
    const Said page = PlayInView(row);
    int status = -1;
    const Said command = RunCommand(row, status);
    EXPECT_EQ(status, row.status) << command.report;
    EXPECT_EQ(page.summary, command.summary);
    EXPECT_EQ(page.mesh, command.mesh);
    // The command says first what the page shows of the press as it happens (a press that
    // missed, a vertex picked behind another), then the same as the page.
    std::string press_notes, told;
    for (const std::string& line : Lines(command.report)) {
      (line.rfind("kerfmark: note: the press ", 0) == 0 ? press_notes : told) += line;
    }
    EXPECT_EQ(page.report, told);
    EXPECT_EQ(press_notes.find(kNoVertexNear) != std::string::npos, page.missed);
    EXPECT_NE(command.report.find(row.says), std::string::npos) << command.report;
    EXPECT_EQ(page.missed, row.says == std::string(kNoVertexNear));
    // A gesture that cuts nothing from a vertex says why.
    EXPECT_EQ(command.report.find(nothing) != std::string::npos, row.status == 3 && !page.missed);
  }
}

}  // namespace
