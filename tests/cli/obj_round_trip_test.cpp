// OBJ files through the reader and the writer: everything the format holds comes back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cli_test_support.h"
#include "mesh_files/obj_reader.h"
#include "mesh_files/obj_writer.h"

namespace {

// Every construct at once: a shared vertex list before the objects, negative indices, a vertex
// whose corners have different uvs, a polyline, points, a hidden object, material changes that
// carry across objects, a face without a material, awkward floats.
constexpr const char* kEverything = R"(# header comment
mtllib first.mtl
mtllib second one.mtl
v 0.1 -0 3.40282347e+38
v 1e-7 2 0.333333343 0.25 0.5 1
v -123456.789 1.17549435e-38 7
o Plate
v 0 0 0 1 0 0
v 1 0 0 0 1 0
v 1 1 0 0 0 1
v 0 1 0 0.2 0.4 0.6
vt 0 0
vt 1 0
vt 1 1
vt 0 1
vt 0.1 0.7
usemtl steel
f -4/1 -3/2 -2/3
f 4/5 6/3 7/4
s 1
g ignored group
usemtl glass
l 4 5 6 7
o Hidden one
# kerfmark: hidden
f 1 2 3
p 2 3
usemtl
f 3 2 1
o
l 1/1 2/2
)";

void ExpectSameDocument(const standin::Document& a, const standin::Document& b) {
  ASSERT_EQ(a.ObjectCount(), b.ObjectCount());
  for (int32_t i = 0; i < a.ObjectCount(); ++i) {
    SCOPED_TRACE("object " + std::to_string(i));
    const standin::Object& x = *a.GetObject(i);
    const standin::Object& y = *b.GetObject(i);
    EXPECT_EQ(x.name, y.name);
    EXPECT_EQ(x.visible, y.visible);
    ASSERT_EQ(x.VertexCount(), y.VertexCount());
    for (int32_t v = 0; v < x.VertexCount(); ++v) {
      // Equal values: a zero is written without its sign.
      EXPECT_EQ(x.positions[v].x, y.positions[v].x) << "vertex " << v;
      EXPECT_EQ(x.positions[v].y, y.positions[v].y) << "vertex " << v;
      EXPECT_EQ(x.positions[v].z, y.positions[v].z) << "vertex " << v;
    }
    ASSERT_EQ(x.LiveFaceCount(), y.LiveFaceCount());
    for (int32_t f = 0; f < x.FaceCount(); ++f) {
      EXPECT_EQ(x.FacePoints(f), y.FacePoints(f)) << "face " << f;
      EXPECT_EQ(x.FaceMaterial(f), y.FaceMaterial(f)) << "face " << f;
      for (int32_t c = 0; c < x.FacePointCount(f); ++c) {
        Coord2 p = x.FaceCoordinate(f, c), q = y.FaceCoordinate(f, c);
        EXPECT_EQ(p.u, q.u) << "face " << f << " corner " << c;
        EXPECT_EQ(p.v, q.v) << "face " << f << " corner " << c;
        EXPECT_EQ(x.FaceColor(f, c), y.FaceColor(f, c)) << "face " << f << " corner " << c;
      }
    }
  }
}

TEST(CliObjFile, EverythingTheFormatHoldsComesBack) {
  ScratchDir dir;
  WriteText(dir.Path("in.obj"), kEverything);
  standin::Document first;
  ObjMaterials first_materials;
  std::string error;
  ASSERT_TRUE(ReadObj(dir.Path("in.obj"), first, first_materials, error)) << error;

  ObjWriteReport report;
  std::string written = WriteObj(first, first_materials, report);
  EXPECT_EQ(report.mixed_color_vertices, 0);
  WriteText(dir.Path("again.obj"), written);
  standin::Document second;
  ObjMaterials second_materials;
  ASSERT_TRUE(ReadObj(dir.Path("again.obj"), second, second_materials, error)) << error;

  ExpectSameDocument(first, second);
  EXPECT_EQ(second_materials.libraries, first_materials.libraries);
  EXPECT_EQ(second_materials.names, first_materials.names);
  EXPECT_EQ(WriteObj(second, second_materials, report), written);  // a fixed point
}

TEST(CliObjFile, ReaderBuildsTheObjectsTheFileDescribes) {
  ScratchDir dir;
  WriteText(dir.Path("in.obj"), kEverything);
  standin::Document document;
  ObjMaterials materials;
  std::string error;
  ASSERT_TRUE(ReadObj(dir.Path("in.obj"), document, materials, error)) << error;

  EXPECT_EQ(materials.libraries, (std::vector<std::string>{"first.mtl", "second one.mtl"}));
  EXPECT_EQ(materials.names, (std::vector<std::string>{"steel", "glass"}));
  // The three vertices before the first `o` belong to no block: no object "default".
  ASSERT_EQ(document.ObjectCount(), 3);

  const standin::Object& plate = *document.GetObject(0);
  EXPECT_EQ(plate.name, "Plate");
  EXPECT_EQ(plate.visible, 1);
  // Its own four vertices first; it borrows none of the shared ones.
  ASSERT_EQ(plate.VertexCount(), 4);
  EXPECT_EQ(plate.Vertex(1).x, 1.0f);
  // Negative indices count back from the last vertex and uv read so far.
  EXPECT_EQ(plate.FacePoints(0), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(plate.FaceMaterial(0), 0);
  // Vertex 0 has uv (0,0) in face 0 and (0.1,0.7) in face 1: uvs belong to corners.
  EXPECT_EQ(plate.FaceCoordinate(0, 0).u, 0.0f);
  EXPECT_EQ(plate.FaceCoordinate(1, 0).u, 0.1f);
  EXPECT_EQ(plate.FaceCoordinate(1, 0).v, 0.7f);
  // Each corner takes its vertex's colour: red in the lowest byte, opaque alpha on top,
  // bytes rounded from c * 255 (0.2 -> 51, 0.4 -> 102, 0.6 -> 153).
  EXPECT_EQ(plate.FaceColor(0, 0), 0xFF0000FFu);
  EXPECT_EQ(plate.FaceColor(1, 2), 0xFF996633u);
  // The polyline of four points becomes three lines with the material then in force.
  ASSERT_EQ(plate.FaceCount(), 5);
  EXPECT_EQ(plate.FacePoints(2), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(plate.FacePoints(4), (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(plate.FaceMaterial(4), 1);

  const standin::Object& hidden = *document.GetObject(1);
  EXPECT_EQ(hidden.name, "Hidden one");
  EXPECT_EQ(hidden.visible, 0);
  // It names the shared vertices, which it gets copies of in file order.
  ASSERT_EQ(hidden.VertexCount(), 3);
  EXPECT_EQ(hidden.Vertex(2).x, -123456.789f);
  // Vertices without a colour are white.
  EXPECT_EQ(hidden.FaceColor(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(hidden.FaceColor(0, 1), 0xFFFF8040u);
  // A material carries into the next object; a bare usemtl ends it.
  EXPECT_EQ(hidden.FaceMaterial(0), 1);
  EXPECT_EQ(hidden.FacePoints(1), (std::vector<int32_t>{1}));
  EXPECT_EQ(hidden.FacePoints(2), (std::vector<int32_t>{2}));
  EXPECT_EQ(hidden.FaceMaterial(3), -1);

  const standin::Object& unnamed = *document.GetObject(2);
  EXPECT_EQ(unnamed.name, "");
  EXPECT_EQ(unnamed.FacePoints(0), (std::vector<int32_t>{0, 1}));
}

TEST(CliObjFile, FacesBeforeTheFirstObjectMakeTheDefaultObject) {
  ScratchDir dir;
  WriteText(dir.Path("in.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\no Next\nv 5 5 5\nf 1 2 4\n");
  standin::Document document;
  ObjMaterials materials;
  std::string error;
  ASSERT_TRUE(ReadObj(dir.Path("in.obj"), document, materials, error)) << error;
  ASSERT_EQ(document.ObjectCount(), 2);
  EXPECT_EQ(document.GetObject(0)->name, "default");
  // Next: its own vertex first, then the borrowed ones in file order.
  const standin::Object& next = *document.GetObject(1);
  ASSERT_EQ(next.VertexCount(), 3);
  EXPECT_EQ(next.Vertex(0).x, 5.0f);
  EXPECT_EQ(next.FacePoints(0), (std::vector<int32_t>{1, 2, 0}));
}

// LF, CR LF and a CR alone each end a line, so a CR is never part of a name, and a name read
// is written and read back byte for byte.
TEST(CliObjFile, LinesEndAtLfCrLfOrACrAlone) {
  const struct Case {
    const char* text;
    const char* name;
  } cases[] = {
      {"o Tri\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "Tri"},
      {"o Tri\r\nv 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nf 1 2 3\r\n", "Tri"},
      {"o Tri\rv 0 0 0\rv 1 0 0\rv 0 1 0\rf 1 2 3", "Tri"},
      {"o Tri\r\r\nv 0 0 0\n\rv 1 0 0\r\rv 0 1 0\nf 1 2 3\r", "Tri"},
      {"o a b\t\r\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "a b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    standin::Document document;
    ObjMaterials materials;
    std::string error;
    ASSERT_TRUE(ReadObjBytes("in.obj", c.text, std::strlen(c.text), document, materials, error))
        << error;
    ASSERT_EQ(document.ObjectCount(), 1);
    EXPECT_EQ(document.GetObject(0)->name, c.name);
    EXPECT_EQ(document.GetObject(0)->FacePoints(0), (std::vector<int32_t>{0, 1, 2}));
    ObjWriteReport report;
    const std::string written = WriteObj(document, materials, report);
    standin::Document again;
    ASSERT_TRUE(ReadObjBytes("again.obj", written.data(), written.size(), again, materials, error))
        << error;
    EXPECT_EQ(again.GetObject(0)->name, c.name);
  }
}

TEST(CliObjFile, ReaderErrorsNameTheLine) {
  const std::string long_token(100, 'x');
  struct Case {
    std::string text;
    std::string message;  // after "PATH"
  } cases[] = {
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nv 1 2 3e\n", ":5: unreadable number '3e' in vertex"},
      // A long bad token is quoted by its start and its length.
      {"v 0 0 " + long_token + "\n",
       ":1: unreadable number '" + long_token.substr(0, 60) + "...' (100 bytes) in vertex"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3/" + long_token + "\n",
       ":4: unreadable face corner '3/" + long_token.substr(0, 58) + "...' (102 bytes)"},
      // Lines end at a CR alone too.
      {"v 0 0 0\rv 1 0 0\rv 0 1 0\rf 1 2 4\r", ":4: names vertex 4, but the file has 3 vertices"},
      {"v 0 0 0\r\nv 1 0 0\rv 0 1 0\n\nf 1 2 x\r\n", ":5: unreadable face corner 'x'"},
      {"v 0 0\n", ":1: vertex has 2 numbers, expected 3 to 7"},
      {"v 0 0 nan\n", ":1: unreadable number 'nan' in vertex"},
      {"v 0 0 1e39\n", ":1: unreadable number '1e39' in vertex"},
      {"vt 0.5 x\n", ":1: unreadable number 'x' in texture coordinate"},
      {"v 0 0 0\nv 1 0 0\nf 1 2\n", ":3: face needs at least 3 vertices"},
      {"v 0 0 0\nv 1 0 0\nl 1\n", ":3: line needs at least 2 vertices"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 0\n", ":4: unreadable face corner '0'"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 a\n", ":4: unreadable face corner 'a'"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 +-1\n", ":4: unreadable face corner '+-1'"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 -4\n", ":4: names vertex -4, but only 3 come before it"},
      {"v 0 0 0\nv 1 0 0\nf 1 2 3\nv 0 1 0\nf 1 2 5\n",
       ":5: names vertex 5, but the file has 3 vertices"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/1 2 3\n",
       ":4: names texture coordinate 1, but the file has 0"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1//2 2 3\n", ":4: names normal 2, but the file has 0"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1//-1 2 3\n",
       ":4: names normal -1, but only 0 come before it"},
      {"mtllib\n", ":1: mtllib names no file"},
      {"", ": no faces or lines in the file"},
      {"o Empty\nv 1 2 3\n", ": no faces or lines in the file"},
      // The first error in the file, whatever comes after it.
      {"v 0 0 0\nv 1 0 0\nf 1 2 9\nv 1 x 0\n", ":4: unreadable number 'x' in vertex"},
      {"v 0 0 0\nv 1 0 0\nf 1 2 -3\nv 1 x 0\n", ":3: names vertex -3, but only 2 come before it"},
      {"v 0 0 0\nv 1 0 0\nf 1 2 4\nv 0 1 0\nf 1 2 5\nv 1 1 0\n",
       ":5: names vertex 5, but the file has 4 vertices"},
  };
  // One thread; then shares of a few bytes, and of one (every line a share of its own).
  const ObjReadOptions readings[] = {{1, 0}, {2, 8}, {8, 1}};
  for (const Case& c : cases) {
    for (const ObjReadOptions& reading : readings) {
      SCOPED_TRACE(std::string(c.text) + " on " + std::to_string(reading.threads) + " threads");
      ScratchDir dir;
      WriteText(dir.Path("bad.obj"), c.text);
      standin::Document document;
      ObjMaterials materials;
      std::string error;
      EXPECT_FALSE(ReadObj(dir.Path("bad.obj"), document, materials, error, nullptr, reading));
      EXPECT_EQ(error, dir.Path("bad.obj") + c.message);
      EXPECT_EQ(document.ObjectCount(), 0);
    }
  }
}

// A file of many pieces read is read on several threads as on one: every piece in its place,
// a line longer than a piece (a comment of over a megabyte) read whole, and shares cut at,
// just before and just after the half megabyte each thread reads at a time.
TEST(CliObjFile, LargeFilesReadOnSeveralThreadsAsOnOne) {
  std::string text = "o Rows\n";
  for (int i = 0; text.size() < (size_t{40} << 20); ++i) {
    text += "v " + std::to_string(i) + " " + std::to_string(i % 977) + " 0\n";
    if (i == 300000) text += "# " + std::string(size_t{3} << 19, 'x') + "\r\n";
  }
  text += "f 1 2 3\nf -1 -2 -3\n";
  ScratchDir dir;
  WriteText(dir.Path("rows.obj"), text);
  constexpr size_t kPiece = size_t{1} << 19;
  const ObjReadOptions readings[] = {{1, 0},      {4, 0},          {3, kPiece - 1},
                                     {3, kPiece}, {3, kPiece + 1}, {2, 3 * kPiece + 7}};
  std::string one_thread;
  for (const ObjReadOptions& reading : readings) {
    SCOPED_TRACE(std::to_string(reading.threads) + " threads, shares of " +
                 std::to_string(reading.range_bytes));
    standin::Document document;
    ObjMaterials materials;
    std::string error;
    ASSERT_TRUE(ReadObj(dir.Path("rows.obj"), document, materials, error, nullptr, reading))
        << error;
    ObjWriteReport report;
    const std::string written = WriteObj(document, materials, report);
    if (one_thread.empty()) one_thread = written;
    EXPECT_TRUE(written == one_thread);
  }
  EXPECT_NE(one_thread.find("\nv 123456 354 0\n"), std::string::npos);
}

// A file read in shares on several threads is the file read on one, wherever the shares are cut:
// in a line, in a multi-byte name, between a vertex and the face that names it from the end,
// between an object and its hidden mark or its faces, between a material and its faces.
TEST(CliObjFile, FilesReadInSharesAreReadAsOnOneThread) {
  const std::string text =
      "\xEF\xBB\xBFmtllib a.mtl\r\n# a comment\nv 0 0 0 1 0 0\nv 1 0 0\nv 0 1 0\nvt 0.5 0.25\n"
      "usemtl m\xC3\xA9tal\nf 1/1 2/1 3/-1\no \xCE\xA9mega \xE2\x86\x92 b\xC3\xBCro\n"
      "# kerfmark: hidden\nv 2 2 2\nv 3 2 2\nv 2 3 2\nf -3 -2 -1\rl 1 4 5 6\n\nusemtl\np -1 "
      "2\n"
      "o \xE6\x9C\xA8\nv 5 5 5\r\nvt 1 1\nusemtl \xC3\xA9\nf 7/-1 -2/2 1/1\nusemtl m\xC3\xA9tal\nf "
      "4 5 7\n";
  ScratchDir dir;
  WriteText(dir.Path("shares.obj"), text);
  // In memory, then from the file, whose shares each thread reads for itself: the same.
  auto read = [&](const ObjReadOptions& reading, ObjMaterials& materials) {
    standin::Document document, from_file;
    ObjMaterials file_materials;
    std::string error;
    EXPECT_TRUE(ReadObjBytes("shares.obj", text.data(), text.size(), document, materials, error,
                             nullptr, reading))
        << error;
    EXPECT_TRUE(ReadObj(dir.Path("shares.obj"), from_file, file_materials, error, nullptr, reading))
        << error;
    ObjWriteReport report;
    const std::string written = WriteObj(document, materials, report);
    EXPECT_EQ(WriteObj(from_file, file_materials, report), written);
    return written;
  };
  ObjMaterials one_thread_materials;
  const std::string one_thread = read({1, 0}, one_thread_materials);
  ASSERT_NE(one_thread.find("o \xCE\xA9mega"), std::string::npos) << one_thread;
  for (size_t share = 1; share <= text.size(); ++share) {
    SCOPED_TRACE(share);
    ObjMaterials materials;
    EXPECT_EQ(read({3, share}, materials), one_thread);
    EXPECT_EQ(materials.names, one_thread_materials.names);
    EXPECT_EQ(materials.libraries, one_thread_materials.libraries);
  }
}

// What is kept beside the host is put together from the shares too, wherever they are cut:
// smoothing groups and groups in force across a cut, normals named from the end, colour texts,
// what is dropped, objects made of groups, and hidden marks whose object a share cannot know.
TEST(CliObjFile, ExtrasReadInSharesAreReadAsOnOneThread) {
  const std::string texts[] = {
      // An exporter's objects: v, vt, vn, s, f v/vt/vn; colours on some vertices only.
      "mtllib a.mtl\no A\n# kerfmark: hidden\nv 0 0 0\nv 1 0 0 0.5 0.25 1\nv 0 1 0\nvt 0 0\n"
      "vt 1 0\nvn 0 0 1\nvn 0 1 0\ns 1\ng top\nusemtl m\nf 1/1/1 2/2/1 3/1/2\ns off\n"
      "f -1/-1/-1 -2/-2/-2 -3/-1/-1\nvp 1 2\no B\nv 2 2 2 1 0 0\nv 3 2 2 1\nv 2 3 2\nvn 1 0 0\n"
      "f 4//3 5//-1 6//3\ng\ns 2\nf 4 5 6\nl 4 5 6\n",
      // Groups only: groups sharing vertices are one object; a mark after a group's line.
      "v 0 0 0\nv 1 0 0\nv 0 1 0\ng a\ns 1\nf 1 2 3\ng b\n# kerfmark: hidden\nf 3 2 1\ng c\n"
      "v 5 5 5\nv 6 5 5\nv 5 6 5\nf 4 5 6\ng d\n# kerfmark: hidden\nv 7 7 7\nf 4 5 7\n",
      // Groups, then objects: a mark after a group's line then marks the object in force.
      "g a\n# kerfmark: hidden\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\no B\nv 2 2 2\nf 1 2 4\n"
      "g c\n# kerfmark: hidden\nf 4 2 1\no D\nf 1 4 2\n",
  };
  for (const std::string& text : texts) {
    ScratchDir dir;
    WriteText(dir.Path("extras.obj"), text);
    auto read = [&](const ObjReadOptions& reading, ObjMaterials& materials) {
      standin::Document document, from_file;
      ObjMaterials file_materials;
      std::string error;
      EXPECT_TRUE(ReadObjBytes("extras.obj", text.data(), text.size(), document, materials, error,
                               nullptr, reading))
          << error;
      EXPECT_TRUE(
          ReadObj(dir.Path("extras.obj"), from_file, file_materials, error, nullptr, reading))
          << error;
      ObjWriteReport report;
      const std::string written = WriteObj(document, materials, report);
      EXPECT_EQ(WriteObj(from_file, file_materials, report), written);
      EXPECT_EQ(file_materials.read_again, materials.read_again);
      return written;
    };
    ObjMaterials one_thread_materials;
    const std::string one_thread = read({1, 0}, one_thread_materials);
    for (size_t share = 1; share <= text.size(); ++share) {
      SCOPED_TRACE(text.substr(0, share) + "|" + text.substr(share));
      ObjMaterials materials;
      EXPECT_EQ(read({3, share}, materials), one_thread);
      EXPECT_EQ(materials.read_again, nullptr) << materials.read_again;
      EXPECT_EQ(materials.smoothing_texts, one_thread_materials.smoothing_texts);
      EXPECT_EQ(materials.group_names, one_thread_materials.group_names);
      EXPECT_EQ(materials.dropped, one_thread_materials.dropped);
      EXPECT_EQ(materials.groups_are_objects, one_thread_materials.groups_are_objects);
      EXPECT_EQ(materials.color_texts, one_thread_materials.color_texts);
    }
  }
}

TEST(CliObjFile, WriterColoursFollowTheCorners) {
  // Vertex 0 is red in face 0 and green in face 1: the first corner's colour is written and
  // the vertex counted. Vertex 3 is used by no face: white. Alpha is not written.
  //   2---1
  //   | / |
  //   0---3 (unused)
  standin::Document document;
  standin::Object* object = document.AddObject("Mixed");
  for (Point3 p : {Point3{0, 0, 0}, Point3{1, 1, 0}, Point3{0, 1, 0}, Point3{1, 0, 0}}) {
    object->AddVertex(p);
  }
  const int32_t a[] = {0, 1, 2}, b[] = {0, 2, 1};
  const uint32_t a_colors[] = {0x800000FFu, 0xFF00FF00u, 0xFFFF0000u};
  const uint32_t b_colors[] = {0xFF00FF00u, 0xFFFF0000u, 0xFF00FF00u};
  object->AddFace(3, a, 0, nullptr, a_colors);
  object->AddFace(3, b, 0, nullptr, b_colors);
  ObjWriteReport report;
  std::string text = WriteObj(document, ObjMaterials(), report);
  EXPECT_EQ(report.mixed_color_vertices, 1);
  EXPECT_NE(text.find("v 0 0 0 1 0 0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("v 1 1 0 0 1 0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("v 0 1 0 0 0 1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("v 1 0 0 1 1 1\n"), std::string::npos) << text;
  // No uv is nonzero, so no vt at all; material 0 has no name in the table.
  EXPECT_EQ(text.find("vt"), std::string::npos) << text;
  EXPECT_NE(text.find("usemtl material0\nf 1 2 3\nf 1 3 2\n"), std::string::npos) << text;
}

TEST(CliObjFile, WhiteMeshesAreWrittenWithoutColours) {
  standin::Document document;
  standin::Object* object = document.AddObject("Plain");
  for (Point3 p : {Point3{0, 0, 0}, Point3{1, 0, 0}, Point3{0, 1, 0}}) object->AddVertex(p);
  object->AddFace({0, 1, 2}, -1);
  ObjWriteReport report;
  EXPECT_EQ(WriteObj(document, ObjMaterials(), report),
            "# kerfmark\no Plain\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
}

}  // namespace
