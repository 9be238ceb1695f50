// The weld after a cut: T-junctions closed, faces the knife only touched put back whole, merged
// corners with their old values, and what the knife passed through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "cli/options.h"
#include "cli_test_support.h"
#include "knife_session/cut_report.h"
#include "knife_session/mesh_snapshot.h"
#include "knife_session/nothing_cut_note.h"
#include "mesh_defects.h"
#include "mesh_files/obj_reader.h"

namespace {

// A quad Q and beside it a face F, a triangle (1 4 2), a quad (1 4 5 2) or a pentagon
// (1 4 6 5 2) with its corner 6 at 2.5, 0.5, 0-based:
//   3-----2-----5
//   |  Q  |  F  |  6
//   0-----1-----4
// Each vertex has one texture coordinate, colour and normal, so every corner on a vertex, new
// ones too, must carry the same; Q and F have groups and smoothing groups of their own. The knife
// runs from 3 into F: Q is split, F keeps its cut edge 1-2 until the weld closes it.
std::string SideBySide(const std::vector<int32_t>& f_corners) {
  std::string text =
      "o T\n"
      "v 0 0 0 0.1 0.2 0.3\nv 1 0 0 0.9 0.1 0.4\nv 1 1 0 0.2 0.8 0.6\n"
      "v 0 1 0 0.5 0.5 0.9\nv 2 0 0 0.7 0.3 0.1\nv 2 1 0 0.3 0.6 0.2\nv 2.5 0.5 0 0.4 0.4 0.4\n"
      "vt 0.013 0.21\nvt 0.113 0.28\nvt 0.213 0.35\nvt 0.313 0.42\nvt 0.413 0.49\n"
      "vt 0.513 0.56\nvt 0.613 0.63\n"
      "vn 0.1 -0.05 1\nvn 0.2 -0.1 1\nvn 0.3 -0.15 1\nvn 0.4 -0.2 1\nvn 0.5 -0.25 1\n"
      "vn 0.6 -0.3 1\nvn 0.7 -0.35 1\n"
      "g left\ns 1\nf 1/1/1 2/2/2 3/3/3 4/4/4\ng right\ns 2\nf";
  for (int32_t v : f_corners) {
    const std::string i = std::to_string(v + 1);
    text += " " + i + "/" + i + "/" + i;
  }
  return text + "\n";
}

struct Read {
  standin::Document document;
  ObjMaterials materials;
};

void ReadBack(const std::string& path, Read& read) {
  std::string error;
  ASSERT_TRUE(ReadObj(path, read.document, read.materials, error)) << error;
}

// Every corner on a vertex carries the same texture coordinate and normal, bit for bit, and an
// old vertex's corners the ones the input gave it.
void ExpectOneValuePerVertex(const Read& in, const Read& out) {
  const standin::Object& object = *out.document.GetObject(0);
  const std::vector<Point3>& normals = out.materials.objects[0].corner_normals;
  ASSERT_EQ(normals.size(), object.corner_vertices.size());
  const standin::Object& input = *in.document.GetObject(0);
  std::map<int32_t, size_t> first;  // vertex -> a corner of the input, or of the output
  for (size_t c = 0; c < input.corner_vertices.size(); ++c)
    first.emplace(input.corner_vertices[c], c);
  for (const standin::Object::FaceSlot& slot : object.faces) {
    for (int32_t k = 0; k < slot.point_count; ++k) {
      const size_t c = slot.first_corner + k;
      const int32_t v = object.corner_vertices[c];
      const bool old = v < input.VertexCount();
      const auto seen = first.emplace(v, c);
      const size_t o = seen.first->second;
      const Coord2 uv = old ? input.corner_uvs[o] : object.corner_uvs[o];
      const Point3 n = old ? in.materials.objects[0].corner_normals[o] : normals[o];
      SCOPED_TRACE("vertex " + std::to_string(v));
      EXPECT_EQ(std::memcmp(&uv, &object.corner_uvs[c], sizeof uv), 0);
      EXPECT_EQ(std::memcmp(&n, &normals[c], sizeof n), 0);
    }
  }
}

TEST(CliWeld, ClosesTheTJunctionsTheCutLeft) {
  struct Case {
    const char* name;
    std::vector<int32_t> f_corners;  // F's corners, first rotation
    double area;                     // of Q and F
    int32_t faces;                   // Q's two pieces and F's
    int32_t most_corners;
  } shapes[] = {{"triangle", {1, 4, 2}, 1.5, 4, 4},
                {"quad", {1, 4, 5, 2}, 2.0, 4, 4},
                {"pentagon, taking the new vertex as a corner", {1, 4, 6, 5, 2}, 2.25, 3, 6}};
  for (const Case& shape : shapes) {
    for (bool reversed : {false, true}) {
      const size_t n = shape.f_corners.size();
      for (size_t rotation = 0; rotation < n; ++rotation) {
        std::vector<int32_t> corners(shape.f_corners);
        if (reversed) std::reverse(corners.begin(), corners.end());
        std::rotate(corners.begin(), corners.begin() + rotation, corners.end());
        SCOPED_TRACE(std::string(shape.name) + (reversed ? " reversed" : "") + " rotation " +
                     std::to_string(rotation));
        ScratchDir dir;
        WriteText(dir.Path("in.obj"), SideBySide(corners));
        RunResult run = RunInProcess({"cut", dir.Path("in.obj"), "-o", dir.Path("out.obj"),
                                      "--from-vertex", "T:3", "--to-point", "1.3,0.4,0", "--weld"});
        EXPECT_EQ(run.status, kExitCut) << run.err;
        EXPECT_NE(run.err.find("split 1 face through the new vertex on its edge"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.err.find("corners of different colours"), std::string::npos) << run.err;
        Read in, out;
        ReadBack(dir.Path("in.obj"), in);
        ReadBack(dir.Path("out.obj"), out);
        const standin::Object& object = *out.document.GetObject(0);
        EXPECT_EQ(object.VertexCount(), 8);
        EXPECT_EQ(TJunctions(object), std::vector<std::string>());
        EXPECT_NEAR(TotalArea(object), shape.area, 1e-6);
        for (int32_t f = 0; f < object.FaceCount(); ++f) {
          EXPECT_LE(object.FacePointCount(f), shape.most_corners);
        }
        EXPECT_EQ(object.LiveFaceCount(), shape.faces);
        ExpectOneValuePerVertex(in, out);
        // F's pieces, each with corner 4 or 5, keep F's group and smoothing group.
        const ObjObjectExtras& extras = out.materials.objects[0];
        for (int32_t f = 0; f < object.FaceCount(); ++f) {
          const std::vector<int32_t> points = object.FacePoints(f);
          if (points.empty()) continue;
          const bool of_f = std::find_if(points.begin(), points.end(), [](int32_t v) {
                              return v == 4 || v == 5;
                            }) != points.end();
          EXPECT_EQ(out.materials.group_names[extras.face_group[f]], of_f ? "right" : "left");
          EXPECT_EQ(out.materials.smoothing_texts[extras.face_smoothing[f]], of_f ? "2" : "1");
        }
      }
    }
  }
}

}  // namespace

// The plug-in's edits replayed by hand: pieces added, then their face deleted, each logged as
// the host logs them.
struct HandCut {
  standin::Object& object;
  std::vector<standin::LoggedCall> edits;
  void Replace(int32_t face, const std::vector<std::vector<int32_t>>& pieces) {
    for (const std::vector<int32_t>& piece : pieces) {
      std::vector<Coord2> uvs;
      for (int32_t v : piece) uvs.push_back({object.Vertex(v).x, object.Vertex(v).y});
      const int32_t added =
          object.AddFace(static_cast<int32_t>(piece.size()), piece.data(), 0, uvs.data());
      edits.push_back({standin::HostCall::kAddFace, &object, 0, 0, 0, added});
    }
    object.DeleteFace(face);
    edits.push_back({standin::HostCall::kDeleteFace, &object, face, 0, 0, 1});
  }
};

// The unit square F (0 1 2 3) amid three neighbours, each cut through its middle by hand so
// that F has new vertices on two of its edges; every texture coordinate is its corner's x, y.
//   9--r--8
//   |  N3 |
//   3--m3-2--q'-7
//   |  F  m2 N2 |
//   0--m1-1-----6
//   |  N1 |
//   4--p--5
TEST(CliWeld, AQuadWithNewVerticesOnTwoEdgesBecomesPiecesOfAtMostFourCorners) {
  struct Case {
    const char* name;
    bool right, above;  // which neighbours besides N1 are cut
    int32_t pieces;
  } cases[] = {{"adjacent edges", true, false, 3}, {"opposite edges", false, true, 2}};
  for (const Case& c : cases) {
    for (int32_t rotation = 0; rotation < 4; ++rotation) {
      SCOPED_TRACE(std::string(c.name) + " rotation " + std::to_string(rotation));
      standin::Document document;
      standin::Object& object = *document.AddObject("F");
      for (Point3 p : {Point3{0, 0, 0},
                       {1, 0, 0},
                       {1, 1, 0},
                       {0, 1, 0},
                       {0, -1, 0},
                       {1, -1, 0},
                       {2, 0, 0},
                       {2, 1, 0},
                       {1, 2, 0},
                       {0, 2, 0}}) {
        object.AddVertex(p);
      }
      std::vector<int32_t> f = {0, 1, 2, 3};
      std::rotate(f.begin(), f.begin() + rotation, f.end());
      std::vector<Coord2> f_uvs;
      for (int32_t v : f) f_uvs.push_back({object.Vertex(v).x, object.Vertex(v).y});
      object.AddFace(4, f.data(), 0, f_uvs.data());
      HandCut cut{object, {}};
      for (const std::vector<int32_t>& face :
           {std::vector<int32_t>{4, 5, 1, 0}, {1, 6, 7, 2}, {3, 2, 8, 9}}) {
        std::vector<Coord2> uvs;
        for (int32_t v : face) uvs.push_back({object.Vertex(v).x, object.Vertex(v).y});
        object.AddFace(4, face.data(), 0, uvs.data());
      }
      const standin::Scene scene =
          standin::Scene::Orthographic(standin::ViewDirection::kFront, {1, 0.5f, 0}, 100, 800, 600);
      const MeshSnapshot before = TakeSnapshot(document, scene);
      const double area = TotalArea(object);
      const int32_t m1 = object.AddVertex({0.5f, 0, 0}), p = object.AddVertex({0.5f, -1, 0});
      cut.Replace(1, {{4, p, m1, 0}, {p, 5, 1, m1}});
      if (c.right) {
        const int32_t m2 = object.AddVertex({1, 0.5f, 0}), q = object.AddVertex({2, 0.5f, 0});
        cut.Replace(2, {{1, 6, q, m2}, {m2, q, 7, 2}});
      }
      if (c.above) {
        const int32_t m3 = object.AddVertex({0.5f, 1, 0}), r = object.AddVertex({0.5f, 2, 0});
        cut.Replace(3, {{3, m3, r, 9}, {m3, 2, 8, r}});
      }
      const size_t slots = object.faces.size();
      CutReport report;
      WeldCut(before, document, report, cut.edits, &scene, nullptr);
      EXPECT_EQ(report.closed_t_junctions, 1);
      EXPECT_EQ(object.FacePointCount(0), 0);  // F, replaced
      EXPECT_EQ(object.FaceCount() - static_cast<int32_t>(slots), c.pieces);
      EXPECT_EQ(TJunctions(object), std::vector<std::string>());
      EXPECT_NEAR(TotalArea(object), area, 1e-6);
      for (int32_t face = 0; face < object.FaceCount(); ++face) {
        const std::vector<int32_t> corners = object.FacePoints(face);
        if (corners.empty()) continue;
        EXPECT_LE(corners.size(), 4u);
        double turning = 0.0;  // twice the area seen from the front: positive as F turns
        for (size_t k = 0; k < corners.size(); ++k) {
          const Point3 a = object.Vertex(corners[k]);
          const Point3 b = object.Vertex(corners[(k + 1) % corners.size()]);
          turning += double(a.x) * b.y - double(b.x) * a.y;
          const Coord2 uv = object.FaceCoordinate(face, static_cast<int32_t>(k));
          EXPECT_EQ(uv.u, a.x) << "face " << face;
          EXPECT_EQ(uv.v, a.y) << "face " << face;
        }
        EXPECT_GT(turning, 1e-6) << "face " << face;
      }
    }
  }
}

// A quad the knife touched at corner 0 only, re-split as a knife exact at an edge's end would:
// new vertices m1 on 0-1 and m3 on 3-0, on top of 0 or a rounding's hair off it, carrying values
// an ulp off, cut off the corner (m3 0 m1), and the rest is split along 0-2:
//   3-----2
//   |   / |
//   | /   |
//   0-----1
// The weld puts it back whole when the knife misses 2, and keeps the split when the knife runs
// along 0-2; either way every corner on 0 carries the old corner's values exactly.
TEST(CliWeld, AFaceTheKnifeOnlyTouchedIsPutBackWhole) {
  struct Case {
    const char* name;
    Point3 knife[2];
    float off;  // of m1 and m3 from corner 0, along their edges
    int64_t rejoined;
  } cases[] = {{"touching corner 0", {{-0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}}, 0, 1},
               {"touching corner 0, a hair off", {{-0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}}, 2e-5f, 1},
               {"along the diagonal", {{-0.5f, -0.5f, 0}, {1.5f, 1.5f, 0}}, 0, 0},
               {"along the diagonal, a hair off", {{-0.5f, -0.5f, 0}, {1.5f, 1.5f, 0}}, 2e-5f, 0}};
  const Coord2 old_uvs[4] = {{0.1f, 0.2f}, {0.3f, 0.25f}, {0.35f, 0.6f}, {0.05f, 0.55f}};
  const uint32_t old_colors[4] = {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::Document document;
    standin::Object& object = *document.AddObject("Q");
    for (Point3 p : {Point3{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}) object.AddVertex(p);
    const int32_t quad[4] = {0, 1, 2, 3};
    object.AddFace(4, quad, 0, old_uvs, old_colors);
    const standin::Scene scene = standin::Scene::Orthographic(standin::ViewDirection::kFront,
                                                              {0.5f, 0.5f, 0}, 100, 400, 400);
    const MeshSnapshot before = TakeSnapshot(document, scene);
    const int32_t m1 = object.AddVertex({c.off, 0, 0}), m3 = object.AddVertex({0, c.off, 0});
    const Coord2 off{std::nextafter(old_uvs[0].u, 1.0f), old_uvs[0].v};
    std::vector<standin::LoggedCall> edits;
    for (const std::vector<int32_t>& piece :
         {std::vector<int32_t>{m3, 0, m1}, {m1, 1, 2}, {m1, 2, 3, m3}}) {
      std::vector<Coord2> uvs;
      std::vector<uint32_t> colors;
      for (int32_t v : piece) {
        uvs.push_back(v < 4 ? old_uvs[v] : off);
        colors.push_back(v < 4 ? old_colors[v] : old_colors[0] + 1);
      }
      const int32_t added = object.AddFace(static_cast<int32_t>(piece.size()), piece.data(), 0,
                                           uvs.data(), colors.data());
      edits.push_back({standin::HostCall::kAddFace, &object, 0, 0, 0, added});
    }
    object.DeleteFace(0);
    edits.push_back({standin::HostCall::kDeleteFace, &object, 0, 0, 0, 1});
    CutReport report;
    WeldCut(before, document, report, edits, &scene, c.knife);
    EXPECT_EQ(report.welded_vertices, 2);
    EXPECT_EQ(report.dropped_faces, 1);
    EXPECT_EQ(report.rejoined_faces, c.rejoined);
    EXPECT_EQ(report.restored_objects, c.rejoined);
    EXPECT_EQ(object.VertexCount(), 4);
    EXPECT_EQ(object.LiveFaceCount(), c.rejoined ? 1 : 2);
    for (int32_t face = 0; face < object.FaceCount(); ++face) {
      const std::vector<int32_t> corners = object.FacePoints(face);
      for (size_t k = 0; k < corners.size(); ++k) {
        const int32_t v = corners[k];
        const Coord2 uv = object.FaceCoordinate(face, static_cast<int32_t>(k));
        EXPECT_EQ(std::memcmp(&uv, &old_uvs[v], sizeof uv), 0) << "vertex " << v;
        EXPECT_EQ(object.FaceColor(face, static_cast<int32_t>(k)), old_colors[v]) << "vertex " << v;
      }
    }
  }
}

// A grid of n x n unit quads, vertex x + (n + 1) y at (x, y).
std::string Grid(int n) {
  std::string text = "o G\n";
  for (int y = 0; y <= n; ++y) {
    for (int x = 0; x <= n; ++x)
      text += "v " + std::to_string(x) + " " + std::to_string(y) + " 0\n";
  }
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const int a = y * (n + 1) + x + 1;
      text += "f " + std::to_string(a) + " " + std::to_string(a + 1) + " " +
              std::to_string(a + n + 2) + " " + std::to_string(a + n + 1) + "\n";
    }
  }
  return text;
}

// What the knife passed through is said with or without the weld, and the welded mesh, of a
// grid or of the sample cut as the demo cuts it, has no T-junction.
TEST(CliWeld, TheReportSaysWhichVerticesTheKnifePassedThrough) {
  struct Case {
    const char* name;
    std::string input;  // empty: the sample
    std::vector<std::string> gesture;
    std::string line;  // the line on standard error, or none
    bool t_junctions;  // the cut leaves some
  } cases[] = {
      {"corner to corner of a 4 x 4 grid",
       Grid(4),
       {"--from-vertex", "0", "--to-vertex", "24", "--snap"},
       "kerfmark: note: the knife passed through 3 vertices",
       false},
      {"across the grid between its vertices",
       Grid(4),
       {"--from-vertex", "0", "--to-point", "4,3.5,0"},
       "",
       false},
      // Ended at the pixel nearest the vertex at 39, 39, which it passes through as well.
      {"corner to corner of a 40 x 40 grid, the end at a pixel",
       Grid(40),
       {"--from-vertex", "0", "--to-point", "39,39,0"},
       "kerfmark: note: the knife passed through 39 vertices",
       false},
      {"from vertex to vertex in a cell",
       Grid(4),
       {"--from-vertex", "0", "--to-vertex", "6", "--snap"},
       "",
       false},
      {"into a cell of the grid",
       Grid(4),
       {"--from-vertex", "0", "--to-point", "2.5,1.6,0"},
       "",
       true},
      {"the sample, across", "", {"--from-vertex", "Panel:7", "--to", "945,250"}, "", false},
      {"the sample, into a face",
       "",
       {"--from-vertex", "Panel:7", "--to-point", "-0.5,0.3,0"},
       "",
       true},
      {"the sample, vertex to vertex",
       "",
       {"--from-vertex", "Panel:22", "--to-vertex", "Panel:30", "--snap"},
       "",
       false},
  };
  for (const Case& c : cases) {
    for (bool weld : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (weld ? " --weld" : ""));
      ScratchDir dir;
      const std::string input = c.input.empty() ? std::string(KERFMARK_SAMPLE) : dir.Path("in.obj");
      if (!c.input.empty()) WriteText(input, c.input);
      std::vector<std::string> args = {"cut",    input,    "-o", dir.Path("out.obj"),
                                       "--size", "960x540"};
      args.insert(args.end(), c.gesture.begin(), c.gesture.end());
      if (weld) args.push_back("--weld");
      RunResult run = RunInProcess(args);
      EXPECT_EQ(run.status, kExitCut) << run.err;
      std::string said;
      for (const std::string& line : Lines(run.err)) {
        if (line.find("passed through") != std::string::npos) said += line;
      }
      EXPECT_EQ(said, c.line) << run.err;
      Read out;
      ReadBack(dir.Path("out.obj"), out);
      bool t_junctions = false;
      for (int32_t i = 0; i < out.document.ObjectCount(); ++i) {
        t_junctions = t_junctions || !TJunctions(*out.document.GetObject(i)).empty();
      }
      EXPECT_EQ(t_junctions, c.t_junctions && !weld);
      for (int32_t i = 0; i < out.document.ObjectCount() && weld; ++i) {
        const standin::Object& object = *out.document.GetObject(i);
        if (TotalArea(object) > 0.0) {
          EXPECT_GT(SmallestFaceArea(object), 1e-9 * TotalArea(object));
        }
      }
    }
  }
}

// Three quads in a row; a knife along their lower edges passes through 1 and 2 and crosses no
// edge, so the plug-in cuts nothing, and the note says what it passed through:
//   4--5--6--7
//   |  |  |  |
//   0--1--2--3
TEST(CliWeld, WhenTheKnifeOnlyPassedThroughVerticesTheNoteSaysSo) {
  struct Case {
    const char* name;
    Point3 knife[2];
    std::string note;
  } cases[] = {
      {"along the lower edges",
       {{0, 0, 0}, {3, 0, 0}},
       "kerfmark: note: nothing was cut: the knife passed through 2 vertices and crossed no edge "
       "between them\n"},
      {"from a corner to just past the next",
       {{0, 0, 0}, {1.5f, 0, 0}},
       "kerfmark: note: nothing was cut: the knife passed through 1 vertex and crossed no edge "
       "between them\n"},
      {"into the first quad from its corner",
       {{0, 0, 0}, {0.5f, 0.4f, 0}},
       "kerfmark: note: nothing was cut: the knife crossed no edge of the faces it ran over, but "
       "where they meet its start or end vertex\n"},
  };
  standin::Document document;
  standin::Object& object = *document.AddObject("Row");
  for (int32_t y = 0; y <= 1; ++y) {
    for (int32_t x = 0; x <= 3; ++x) object.AddVertex({float(x), float(y), 0});
  }
  for (int32_t x = 0; x < 3; ++x) object.AddFace({x, x + 1, x + 5, x + 4});
  const standin::Scene scene =
      standin::Scene::Orthographic(standin::ViewDirection::kFront, {1.5f, 0.5f, 0}, 100, 800, 600);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NothingCutNote(document, scene, c.knife, VertexRef{0, 0}, false), c.note);
  }
}
