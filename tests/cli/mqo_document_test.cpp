// The host's .mqo documents: what the reader gives the stand-in host, what the writer keeps, and
// what bad documents get.
#include <gtest/gtest.h>

#include "mesh_files/mqo_reader.h"
#include "mesh_files/mqo_writer.h"
#include "mesh_files/obj_reader.h"
#include "mesh_files/obj_writer.h"
#include "mqo_fixture.h"

namespace {

// Packed with alpha in the top byte and red in the lowest. The file's COL writes the same numbers
// in decimal: kRed is 4278190335.
constexpr uint32_t kRed = 0xFF0000FFu, kGreen = 0xFF00FF00u, kBlue = 0xFFFF0000u;

// What one read gives. WriteMqoOver takes document and kept together, and they have to come from
// the same read: kept carries what the document itself has no place for.
struct Read {
  standin::Document document;
  ObjMaterials materials;
  MqoDocument kept;
  std::string error;
  bool ok = false;
};

// The text comes from memory; in.mqo is the name that the error messages begin with.
void ReadInto(Read& read, const std::string& text) {
  read.ok = ReadMqoBytes("in.mqo", text.data(), text.size(), read.document, read.materials,
                         read.kept, read.error);
}

TEST(CliMqoRead, TheHostGetsItsOwnConventions) {
  Read read;
  ReadInto(read, FeatureDocument("\r\n"));
  ASSERT_TRUE(read.ok) << read.error;
  const standin::Document& document = read.document;
  ASSERT_EQ(document.ObjectCount(), 7);
  const char* names[] = {"tri", "bin", "edges", "ngon", "hidden", "locked", kSjisName};
  for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(document.GetObject(i)->name, names[i]);

  // Corners in the opposite order, V upward: the triangle as an OBJ file would give it.
  const standin::Object& tri = *document.GetObject(0);
  // The file has V(2 1 0) with green, blue and red; taken backward that is 0 1 2 with red, blue
  // and green. The second texture coordinate is turned over as 1 - v, so the file's 0.5 0 at
  // vertex 2 becomes (0.5, 1).
  EXPECT_EQ(tri.FacePoints(0), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(tri.FaceMaterial(0), 0);
  const Coord2 uvs[] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 1.0f}};
  const uint32_t colors[] = {kRed, kBlue, kGreen};
  for (int32_t c = 0; c < 3; ++c) {
    EXPECT_EQ(tri.FaceCoordinate(0, c).u, uvs[c].u);
    EXPECT_EQ(tri.FaceCoordinate(0, c).v, uvs[c].v);
    EXPECT_EQ(tri.FaceColor(0, c), colors[c]);
  }

  // These vertices are stored as binary, 36 bytes for the three, so the values checked show that
  // the floats are decoded and land in the right vertex.
  const standin::Object& bin = *document.GetObject(1);
  ASSERT_EQ(bin.VertexCount(), 3);
  EXPECT_EQ(bin.Vertex(2).x, 11.0f);
  EXPECT_EQ(bin.Vertex(2).y, 2.0f);
  EXPECT_EQ(bin.FaceMaterial(0), 1);

  const standin::Object& edges = *document.GetObject(2);
  EXPECT_EQ(edges.FacePoints(0), (std::vector<int32_t>{1, 0}));  // a line
  EXPECT_EQ(edges.FacePoints(1), (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(edges.FaceMaterial(1), -1);  // no M(): no material
  // A face of five corners stays one face and is not split.
  EXPECT_EQ(document.GetObject(3)->FacePointCount(0), 5);

  // Hidden and locked are separate flags: index 4 is not visible yet not barred, index 5 is barred
  // yet still visible.
  struct State {
    int32_t visible, barred;
  } states[] = {{1, 0}, {1, 0}, {1, 0}, {1, 0}, {0, 0}, {1, 1}, {1, 0}};
  for (int32_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(document.GetObject(i)->visible, states[i].visible);
    EXPECT_EQ(document.GetObject(i)->barred, states[i].barred);
  }

  EXPECT_EQ(read.materials.names, (std::vector<std::string>{"plain", "red"}));
  // Each colour stands at the index of its name. 0x800000FF is red with an alpha byte of 0x80,
  // about one half.
  EXPECT_EQ(read.kept.material_colors, (std::vector<uint32_t>{0xFFFFFFFFu, 0x800000FFu}));
}

TEST(CliMqoWrite, AnUncutDocumentComesBackByteForByte) {
  const std::string after_eof = "Eof\r\nwhatever follows is kept";
  // The last text is spelled as a fresh print of its numbers would hardly give it back: 1.50, -0,
  // 1e2. The quoted value in FOO holds a parenthesis that must not be taken for the end of the
  // attribute, and the file stops without a line end.
  const struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"CRLF", FeatureDocument("\r\n")},
      {"LF", FeatureDocument("\n")},
      {"bytes after Eof, no last line end",
       MqoText({"Metasequoia Document", "Format Text Ver 1.0", "Object \"a\" {", "\tvertex 2 {",
                "\t\t1.50 -0 1e2", "\t\t0 0 0", "\t}", "\tface 1 {", "\t\t2 V(0 1) FOO(\"x) y\")",
                "\t}", "}"},
               "\r\n") +
           after_eof},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Read read;
    ReadInto(read, c.text);
    ASSERT_TRUE(read.ok) << read.error;
    std::string written, error;
    ASSERT_TRUE(WriteMqoOver(read.document, read.kept, written, error)) << error;
    EXPECT_EQ(written, c.text);
  }
}

// A cut made in the host by hand: the triangle 0 1 2 of "tri" is replaced by two through a new
// vertex 3 at (1, 0), as the knife does it.
//        2
//       /|
//      / |
//     0--3--1
void SplitTri(standin::Object& tri) {
  // tri has three vertices, so this one gets index 3. Both new faces go round in the same sense as
  // 0 1 2, and the corner they share has the same values in each: U 0.5 is halfway from 0 to 1,
  // and 0xFF800080 is halfway from red to blue, 127.5 rounded up to 0x80 in both channels.
  const int32_t middle = tri.AddVertex(Point3{1.0f, 0.0f, 0.0f});
  const int32_t left[] = {0, middle, 2}, right[] = {middle, 1, 2};
  const Coord2 left_uvs[] = {{0, 0}, {0.5f, 0}, {0.5f, 1}},
               right_uvs[] = {{0.5f, 0}, {1, 0}, {0.5f, 1}};
  const uint32_t left_colors[] = {kRed, 0xFF800080u, kGreen},
                 right_colors[] = {0xFF800080u, kBlue, kGreen};
  tri.DeleteFace(0);
  tri.AddFace(3, left, 0, left_uvs, left_colors);
  tri.AddFace(3, right, 0, right_uvs, right_colors);
}

// Replaces the first occurrence only. As it returns a string it cannot use ASSERT, so a missing
// from is recorded as a failure and the text goes on unchanged.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(CliMqoWrite, OnlyTheChangedObjectsGeometryIsWrittenAnew) {
  for (const std::string eol : {"\r\n", "\n"}) {
    SCOPED_TRACE(eol.size());
    const std::string input = FeatureDocument(eol);
    Read read;
    ReadInto(read, input);
    ASSERT_TRUE(read.ok) << read.error;
    SplitTri(*read.document.GetObject(0));
    std::string written, error;
    ASSERT_TRUE(WriteMqoOver(read.document, read.kept, written, error)) << error;
    // Counts follow; kept lines stay as spelled; new ids one above the largest; the replaced
    // face's line goes, and its CRS with it.
    std::string expected = input;
    // The vertexattr line is part of the pattern so that only a vertex chunk with attributes right
    // after it can match. The old vertices keep their four decimals, while the new one is printed
    // as 1 0 0.
    expected = Replaced(
        expected,
        "\tvertex 3 {" + eol + "\t\t0.0000 0.0000 0.0000" + eol + "\t\t2.0000 0.0000 0.0000" + eol +
            "\t\t1.0000 2.0000 0.0000" + eol + "\t}" + eol + "\tvertexattr",
        "\tvertex 4 {" + eol + "\t\t0.0000 0.0000 0.0000" + eol + "\t\t2.0000 0.0000 0.0000" + eol +
            "\t\t1.0000 2.0000 0.0000" + eol + "\t\t1 0 0" + eol + "\t}" + eol + "\tvertexattr");
    // The reader rejects a uid list whose length differs from the vertex count, so the fourth
    // vertex has to bring an entry of its own: 31, after 30.
    expected = Replaced(expected, "\t\t\t30" + eol, "\t\t\t30" + eol + "\t\t\t31" + eol);
    // Each new line is a host face taken backward: the left one, 0 3 2, becomes V(2 3 0), and v is
    // turned over again, so (0.5, 1) at the apex is written 0.5 0. COL 4286578816 is the
    // 0xFF800080 of SplitTri. Ids 6 and 7 follow the 5 of the face that went.
    expected = Replaced(
        expected,
        "\tface 1 {" + eol +
            "\t\t3 V(2 1 0) M(0) UV(0.5 0 1 1 0 1) COL(4278255360 4294901760 4278190335) UID(5) "
            "CRS(0 0 0)" +
            eol,
        "\tface 2 {" + eol +
            "\t\t3 V(2 3 0) M(0) UV(0.5 0 0.5 1 0 1) COL(4278255360 4286578816 4278190335) "
            "UID(6)" +
            eol +
            "\t\t3 V(2 1 3) M(0) UV(0.5 0 1 1 0.5 1) COL(4278255360 4294901760 4286578816) "
            "UID(7)" +
            eol);
    EXPECT_EQ(written, expected);
  }
}

// Ids at INT64_MAX: the new vertex and faces take unused ids from 0, never a negative one, and
// the new faces keep their UID().
TEST(CliMqoWrite, NewIdsPastTheTopAreTheSmallestUnused) {
  // The largest signed 64-bit value, so adding one would overflow. The vertices use 0, this and 2,
  // which leaves 1 as the smallest free id. Faces are numbered apart from vertices: their only id
  // is this one, so the two new faces get 0 and 1 although a vertex already has 0.
  const std::string top = "9223372036854775807";
  const std::string input = MqoText({"Metasequoia Document",
                                     "Format Text Ver 1.0",
                                     "Object \"tri\" {",
                                     "\tvertex 3 {",
                                     "\t\t0 0 0",
                                     "\t\t2 0 0",
                                     "\t\t1 2 0",
                                     "\t}",
                                     "\tvertexattr {",
                                     "\t\tuid {",
                                     "\t\t\t0",
                                     "\t\t\t" + top,
                                     "\t\t\t2",
                                     "\t\t}",
                                     "\t}",
                                     "\tface 1 {",
                                     "\t\t3 V(2 1 0) UID(" + top + ")",
                                     "\t}",
                                     "}",
                                     "Eof"},
                                    "\n");
  Read read;
  ReadInto(read, input);
  ASSERT_TRUE(read.ok) << read.error;
  SplitTri(*read.document.GetObject(0));
  std::string written, error;
  ASSERT_TRUE(WriteMqoOver(read.document, read.kept, written, error)) << error;
  // The new id stands last, after the 2, because the list follows the order of the vertices, not
  // the size of the ids.
  EXPECT_NE(written.find("\t\t\t2\n\t\t\t1\n\t\t}"), std::string::npos) << written;
  EXPECT_NE(written.find(") UID(0)\n"), std::string::npos) << written;
  EXPECT_NE(written.find(") UID(1)\n"), std::string::npos) << written;
}

TEST(CliMqoWrite, BinaryVerticesStayBinary) {
  const std::string input = FeatureDocument("\r\n");
  Read read;
  ReadInto(read, input);
  ASSERT_TRUE(read.ok) << read.error;
  standin::Object& bin = *read.document.GetObject(1);
  bin.AddVertex(Point3{11.0f, 0.0f, 0.0f});
  std::string written, error;
  ASSERT_TRUE(WriteMqoOver(read.document, read.kept, written, error)) << error;
  const float extra[3] = {11.0f, 0.0f, 0.0f};
  // The 6 skips "[36]" and its CRLF, and 36 bytes are three vertices of three 4-byte floats.
  const std::string old_raw = input.substr(input.find("[36]\r\n") + 6, 36);
  // The fourth vertex raises both counts to 4 and the byte count to 48; the old bytes stay in
  // front untouched. The length 12 has to be given because the floats contain zero bytes, at which
  // a string built from the pointer alone would stop.
  const std::string expected = Replaced(input, "BVertex 3 {\r\n\t\tVector 3 [36]\r\n" + old_raw,
                                        "BVertex 4 {\r\n\t\tVector 4 [48]\r\n" + old_raw +
                                            std::string(reinterpret_cast<const char*>(extra), 12));
  EXPECT_EQ(written, expected);
}

TEST(CliMqoWrite, PerVertexDataThatCannotGrowIsRefused) {
  const std::string input =
      MqoText({"Metasequoia Document", "Format Text Ver 1.0", "Object \"a\" {",
               "@BVERTEX 0 0 0 1 0 0", "\tvertexattr {", "\t\tweit {", "\t\t\t0 0.5", "\t\t}",
               "\t}", "\tface 1 {", "\t\t2 V(0 1)", "\t}", "}", "Eof"},
              "\n");
  Read read;
  ReadInto(read, input);
  ASSERT_TRUE(read.ok) << read.error;
  std::string written, error;
  // Untouched, it is kept; grown, its weights would be stale.
  ASSERT_TRUE(WriteMqoOver(read.document, read.kept, written, error)) << error;
  EXPECT_EQ(written, input);
  // No face uses the new vertex, yet the refusal comes all the same: it is enough that there are
  // more vertices than the weights were written for.
  read.document.GetObject(0)->AddVertex(Point3{0.5f, 0.0f, 0.0f});
  EXPECT_FALSE(WriteMqoOver(read.document, read.kept, written, error));
  // The message names no file; the program puts the output's path before it.
  EXPECT_EQ(error,
            "object 'a' holds per-vertex data (vertexattr weit) that cannot be given to "
            "the cut's new vertices");
}

TEST(CliMqoConvert, ThroughObjAndBackTheMeshIsTheSame) {
  Read first;
  ReadInto(first, FeatureDocument("\n"));
  ASSERT_TRUE(first.ok) << first.error;
  ObjWriteReport obj_report;
  // The mesh passes through four steps, all in memory: document to OBJ text, that text to a second
  // document, the second document to new .mqo text, and that text into last.
  const std::string obj = WriteObj(first.document, first.materials, obj_report);
  standin::Document through_obj;
  ObjMaterials obj_materials;
  std::string error;
  ASSERT_TRUE(ReadObjBytes("mid.obj", obj.data(), obj.size(), through_obj, obj_materials, error))
      << error;
  MqoNewReport new_report;
  // The colours are handed over from the first read and do not pass through the OBJ text, so the
  // later check on them concerns only WriteNewMqo and the reader.
  const std::string again =
      WriteNewMqo(through_obj, obj_materials, first.kept.material_colors, new_report);
  // Nothing that came back from the OBJ lacked a place in the new document.
  EXPECT_TRUE(new_report.not_held.empty());
  Read last;
  ReadInto(last, again);
  ASSERT_TRUE(last.ok) << last.error << "\n" << again;
  // OBJ keeps no locking.
  first.document.GetObject(5)->barred = 0;
  EXPECT_EQ(MeshDifference(first.document, last.document), "");
  EXPECT_EQ(last.materials.names, first.materials.names);
  EXPECT_EQ(last.kept.material_colors, first.kept.material_colors);
  // And a new document read back gives what it was made from, locking included.
  first.document.GetObject(5)->barred = 1;
  const std::string direct =
      WriteNewMqo(first.document, first.materials, first.kept.material_colors, new_report);
  Read direct_read;
  ReadInto(direct_read, direct);
  ASSERT_TRUE(direct_read.ok) << direct_read.error;
  EXPECT_EQ(MeshDifference(first.document, direct_read.document), "");
}

TEST(CliMqoRead, BadDocumentsGiveOneLineWithTheFileAndLine) {
  const std::vector<std::string> head = {"Metasequoia Document", "Format Text Ver 1.0"};
  auto with = [&head](std::vector<std::string> rest) {
    std::vector<std::string> lines = head;
    lines.insert(lines.end(), rest.begin(), rest.end());
    return MqoText(lines, "\r\n");
  };
  const std::vector<std::string> quad_start = {"Object \"a\" {", "\tvertex 2 {", "\t\t0 0 0",
                                               "\t\t1 0 0", "\t}"};
  auto object = [&](std::vector<std::string> rest) {
    std::vector<std::string> lines = quad_start;
    lines.insert(lines.end(), rest.begin(), rest.end());
    return with(lines);
  };
  const struct Case {
    const char* name;
    std::string text;
    const char* error;
  } cases[] = {
      {"an OBJ", "v 0 0 0\nf 1 1 1\n",
       "in.mqo:1: not a document: its first line is not 'Metasequoia Document'"},
      {"empty", "", "in.mqo:1: not a document: its first line is not 'Metasequoia Document'"},
      {"no format line", "Metasequoia Document\r\n", "in.mqo:2: no 'Format' line"},
      {"compressed", MqoText({"Metasequoia Document", "Format Compress Ver 1.0"}, "\n"),
       "in.mqo:2: a compressed document: only text documents are read"},
      {"unknown format", MqoText({"Metasequoia Document", "Format Binary Ver 1.0"}, "\n"),
       "in.mqo:2: unknown format 'Binary'"},
      {"version 2", MqoText({"Metasequoia Document", "Format Text Ver 2.0"}, "\n"),
       "in.mqo:2: unknown version '2.0'"},
      {"no Eof", with({"Scene {", "}"}), "in.mqo:4: the document ends without 'Eof'"},
      {"a stray }", with({"}", "Eof"}), "in.mqo:3: '}' closes no chunk"},
      {"unterminated chunk", with({"Scene {", "\tpos 0 0 0"}),
       "in.mqo:3: the chunk 'Scene' opened here is never closed"},
      {"unterminated object", object({"\tface 0 {", "\t}"}),
       "in.mqo:3: the chunk 'Object' opened here is never closed"},
      {"too few vertices", with({"Object \"a\" {", "\tvertex 3 {", "\t\t0 0 0", "\t}", "}", "Eof"}),
       "in.mqo:4: the count 3 disagrees with the 1 vertices given"},
      {"too many vertices",
       with({"Object \"a\" {", "\tvertex 1 {", "\t\t0 0 0", "\t\t1 0 0", "\t}"}),
       "in.mqo:6: more vertices than the count 1"},
      {"a vertex of two numbers", with({"Object \"a\" {", "\tvertex 1 {", "\t\t0 0", "\t}"}),
       "in.mqo:5: a vertex is three finite numbers"},
      {"a vertex that is not finite",
       with({"Object \"a\" {", "\tvertex 1 {", "\t\t0 nan 0", "\t}"}),
       "in.mqo:5: a vertex is three finite numbers"},
      {"too few faces", object({"\tface 2 {", "\t\t2 V(0 1)", "\t}", "}", "Eof"}),
       "in.mqo:8: the count 2 disagrees with the 1 faces given"},
      {"too many faces", object({"\tface 0 {", "\t\t2 V(0 1)", "\t}", "}", "Eof"}),
       "in.mqo:9: more faces than the count 0"},
      {"vertex index out of range", object({"\tface 1 {", "\t\t2 V(0 2)", "\t}", "}", "Eof"}),
       "in.mqo:9: vertex index 2 is out of range: the object has 2 vertices"},
      {"negative vertex index", object({"\tface 1 {", "\t\t2 V(-1 0)", "\t}", "}", "Eof"}),
       "in.mqo:9: vertex index -1 is out of range: the object has 2 vertices"},
      {"material index out of range",
       object({"\tface 1 {", "\t\t2 V(0 1) M(0)", "\t}", "}", "Eof"}),
       "in.mqo:9: material index 0 is out of range: the document has 0 materials"},
      {"corners disagree with V", object({"\tface 1 {", "\t\t3 V(0 1)", "\t}", "}", "Eof"}),
       "in.mqo:9: V() needs 3 vertex indices"},
      {"UV short of the corners",
       object({"\tface 1 {", "\t\t2 V(0 1) UV(0 0 1)", "\t}", "}", "Eof"}),
       "in.mqo:9: UV() needs 4 numbers"},
      {"a face of one corner", object({"\tface 1 {", "\t\t1 V(0)", "\t}", "}", "Eof"}),
       "in.mqo:9: a face has at least 2 corners"},
      {"a face without V", object({"\tface 1 {", "\t\t2 UV(0 0 1 1)", "\t}", "}", "Eof"}),
       "in.mqo:9: a face without V()"},
      {"an open attribute", object({"\tface 1 {", "\t\t2 V(0 1", "\t}", "}", "Eof"}),
       "in.mqo:9: a face attribute is NAME(values)"},
      {"too few materials", with({"Material 2 {", "\t\"a\" col(1 1 1 1)", "}", "Eof"}),
       "in.mqo:3: the count 2 announces more materials than the 1 given"},
      {"a material without its name", with({"Material 1 {", "\tcol(1 1 1 1)", "}", "Eof"}),
       "in.mqo:4: a material line starts with its quoted name"},
      {"truncated binary vertices",
       with({"Object \"a\" {", "\tBVertex 2 {", "\t\tVector 2 [24]"}) + "0123456789",
       "in.mqo:5: truncated binary data: 24 bytes announced, 10 left"},
      {"Vector disagrees with BVertex",
       with({"Object \"a\" {", "\tBVertex 2 {", "\t\tVector 1 [12]"}) + "0123456789ab",
       "in.mqo:5: Vector holds 12 bytes for 1 vectors of a BVertex of 2"},
      {"a count whose bytes wrap around 64 bits",
       with({"Object \"a\" {", "\tBVertex 1537228672809129302 {",
             "\t\tVector 1537228672809129302 [8]"}) +
           "01234567",
       "in.mqo:5: Vector holds 8 bytes for 1537228672809129302 vectors of a BVertex of "
       "1537228672809129302"},
      {"ids disagree with vertices",
       object({"\tvertexattr {", "\t\tuid {", "\t\t\t1", "\t\t}", "\t}", "}", "Eof"}),
       "in.mqo:8: vertexattr holds 1 ids for 2 vertices"},
      {"faces before the vertices",
       with({"Object \"a\" {", "\tface 0 {", "\t}", "\tvertex 0 {", "\t}", "}", "Eof"}),
       "in.mqo:4: faces before the vertex chunk"},
      {"two vertex chunks", object({"\tvertex 0 {", "\t}", "}", "Eof"}),
       "in.mqo:8: a second vertex chunk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Read read;
    ReadInto(read, c.text);
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.error, c.error);
    EXPECT_EQ(read.document.ObjectCount(), 0);
  }
}

}  // namespace
