/*
 * Builds a Metasequoia sample as a list of text lines, turns such a list into file bytes, and
 * compares two loaded documents. The lines stay free of line ends and raw floats until MqoText
 * joins them, so one list can serve any line end, and a test can alter a line before joining. The
 * comparison is separate from the building: it reads both documents through their accessors and
 * changes neither.
 */
#include "mqo_fixture.h"

#include <cstring>
#include <sstream>

// The result can hold NUL bytes from a binary chunk, so pass it on with its size, not as a C
// string.
std::string MqoText(const std::vector<std::string>& lines, const std::string& eol) {
  std::string text;
  for (const std::string& line : lines) {
    // rfind with position 0 matches only at the start of the line, so the marker inside other text
    // is copied as it is.
    if (line.rfind("@BVERTEX", 0) != 0) {
      text += line + eol;
      continue;
    }
    // 8 is the length of the marker. Extraction skips any run of spaces and ends at the first
    // token that is not a number.
    std::istringstream in(line.substr(8));
    std::vector<float> values;
    for (float value; in >> value;) values.push_back(value);
    // Give the floats in threes: the header counts whole points, while the payload below holds
    // every value read.
    const size_t count = values.size() / 3;
    text += "\tBVertex " + std::to_string(count) + " {" + eol;
    // The bracket holds the payload size in bytes, three 4-byte floats a point: "@BVERTEX 10 0 0
    // 12 0 0  11 2 0" gives 9 values, count 3 and "Vector 3 [36]".
    text += "\t\tVector " + std::to_string(count) + " [" + std::to_string(12 * count) + "]" + eol;
    // The floats go out in the byte order of the machine that runs the test.
    text.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(float));
    // The payload has no line end of its own; this eol follows its last byte, outside the size in
    // brackets.
    text += eol + "\t}" + eol;
  }
  return text;
}

std::vector<std::string> FeatureLines() {
  // The rest of an object after its opening lines, with the closing brace, so whoever appends it
  // must have left the object open.
  const std::vector<std::string> twin_body = {"\tvertex 3 {",
                                              "\t\t0.0000 0.0000 0.0000",
                                              "\t\t2.0000 0.0000 0.0000",
                                              "\t\t1.0000 2.0000 0.0000",
                                              "\t}",
                                              "\tface 1 {",
                                              "\t\t3 V(2 1 0) M(1)",
                                              "\t}",
                                              "}"};
  // Faces list their corners backwards, as in V(2 1 0), which is clockwise seen from +z. The list
  // stops inside "hidden", whose body is appended below. The two adjacent literals in the face of
  // "tri" have no comma between them and form one line.
  std::vector<std::string> lines = {
      "Metasequoia Document",
      "Format Text Ver 1.1",
      "CodePage 932",
      "IncludeXml \"model.mqx\"",
      "",
      "Thumbnail 2 2 24 rgb raw {",
      "\tFF0000FF0000",
      "\t00FF0000FF00",
      "}",
      "Scene {",
      "\tpos 0.0000 0.0000 1500.0000",
      "\tlookat 0.0000 0.0000 0.0000",
      "\thead -0.5236",
      "\tzoom2 5.0000",
      "\tdirlights 1 {",
      "\t\tlight {",
      "\t\t\tdir 0.408 0.408 0.816",
      "\t\t}",
      "\t}",
      "}",
      "BackImage {",
      "\tpers \"back.png\" 0.000 0.000 100.000 100.000",
      "}",
      "Material 2 {",
      "\t\"plain\" shader(3) col(1.000 1.000 1.000 1.000) dif(0.800) amb(0.600)",
      "\t\"red\" shader(3) vcol(1) col(1.000 0.000 0.000 0.500) tex(\"red (1).png\")",
      "}",
      "MaterialEx2 1 {",
      "\tmaterial 0 {",
      "\t\tshadertype hlsl",
      "\t}",
      "}",
      "Widget 3 {",
      "\tgears 12",
      "}",
      "Object \"tri\" {",
      "\tuid 1",
      "\tdepth 0",
      "\tscale 1.000000 1.000000 1.000000",
      "\tvisible 15",
      "\tlocking 0",
      "\tcolor 0.898 0.498 0.698",
      "\tvertex 3 {",
      "\t\t0.0000 0.0000 0.0000",
      "\t\t2.0000 0.0000 0.0000",
      "\t\t1.0000 2.0000 0.0000",
      "\t}",
      "\tvertexattr {",
      "\t\tuid {",
      "\t\t\t10",
      "\t\t\t20",
      "\t\t\t30",
      "\t\t}",
      "\t}",
      "\tface 1 {",
      "\t\t3 V(2 1 0) M(0) UV(0.5 0 1 1 0 1) COL(4278255360 4294901760 4278190335) UID(5) "
      "CRS(0 0 0)",
      "\t}",
      "}",
      "Object \"bin\" {",
      "\tvisible 15",
      "@BVERTEX 10 0 0  12 0 0  11 2 0",
      "\tface 1 {",
      "\t\t3 V(2 1 0) M(1)",
      "\t}",
      "}",
      "Object \"edges\" {",
      "\tvertex 4 {",
      "\t\t20 0 0",
      "\t\t21 0 0",
      "\t\t21 1 0",
      "\t\t20 1 0",
      "\t}",
      "\tface 2 {",
      "\t\t2 V(0 1)",
      "\t\t4 V(3 2 1 0) UV(0 0 1 0 1 1 0 1)",
      "\t}",
      "}",
      "Object \"ngon\" {",
      "\tvertex 5 {",
      "\t\t30 0 0",
      "\t\t32 0 0",
      "\t\t32.5 1 0",
      "\t\t31 2 0",
      "\t\t29.5 1 0",
      "\t}",
      "\tface 1 {",
      "\t\t5 V(4 3 2 1 0) M(0)",
      "\t}",
      "}",
      "Object \"hidden\" {",
      "\tvisible 0"};
  lines.insert(lines.end(), twin_body.begin(), twin_body.end());
  lines.push_back("Object \"locked\" {");
  lines.push_back("\tlocking 1");
  lines.insert(lines.end(), twin_body.begin(), twin_body.end());
  // The std::string is needed for the joining, as two C strings cannot be added.
  const std::vector<std::string> tail = {std::string("Object \"") + kSjisName + "\" {",
                                         "\tvertex 3 {",
                                         "\t\t40 0 0",
                                         "\t\t41 0 0",
                                         "\t\t40 1 0",
                                         "\t}",
                                         "\tface 1 {",
                                         "\t\t3 V(2 1 0)",
                                         "\t}",
                                         "}",
                                         "Blob 0",
                                         "Eof"};
  lines.insert(lines.end(), tail.begin(), tail.end());
  return lines;
}

std::string FeatureDocument(const std::string& eol) { return MqoText(FeatureLines(), eol); }

namespace {

template <typename T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
  // Bits are compared, so 0 and -0 differ and a NaN equals its own copy. Empty vectors skip
  // memcmp, since their data() may be null. T must have no padding, whose bytes could differ
  // between equal values.
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

}  // namespace

std::string MeshDifference(const standin::Document& a, const standin::Document& b) {
  // Counts are compared before each loop, because the loop takes its bound from one side and
  // indexes both.
  if (a.ObjectCount() != b.ObjectCount()) return "object counts differ";
  for (int32_t i = 0; i < a.ObjectCount(); ++i) {
    const standin::Object* x = a.GetObject(i);
    const standin::Object* y = b.GetObject(i);
    const std::string at = "object " + std::to_string(i) + ": ";
    if (x == nullptr || y == nullptr) return at + "missing";
    if (x->name != y->name) return at + "names differ";
    if (x->visible != y->visible || x->barred != y->barred) return at + "states differ";
    if (!SameBytes(x->positions, y->positions)) return at + "positions differ";
    if (x->FaceCount() != y->FaceCount()) return at + "face counts differ";
    for (int32_t f = 0; f < x->FaceCount(); ++f) {
      const std::string face = at + "face " + std::to_string(f) + ": ";
      // Equal corners here let the loop below use x's corner count for y as well.
      if (x->FacePoints(f) != y->FacePoints(f)) return face + "corners differ";
      // Materials are compared by index, not by name, so the same materials in another order count
      // as a difference.
      if (x->FaceMaterial(f) != y->FaceMaterial(f)) return face + "materials differ";
      for (int32_t c = 0; c < x->FacePointCount(f); ++c) {
        const Coord2 p = x->FaceCoordinate(f, c), q = y->FaceCoordinate(f, c);
        // Compared as numbers, unlike positions: 0 equals -0, and a NaN differs even from itself.
        if (p.u != q.u || p.v != q.v) return face + "coordinates differ";
        if (x->FaceColor(f, c) != y->FaceColor(f, c)) return face + "colours differ";
      }
    }
  }
  return "";
}
