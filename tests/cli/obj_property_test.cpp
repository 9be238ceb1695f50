// The reader and the writer over generated meshes, and inputs that are not plain OBJ text.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>

#include "cli/options.h"
#include "cli_test_support.h"
#include "mesh_files/obj_reader.h"
#include "mesh_files/obj_writer.h"

namespace {

uint32_t Bits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  return bits;
}

// Any finite float, from its bits: subnormals, extremes and all.
float AnyFloat(std::mt19937& random) {
  for (;;) {
    const uint32_t bits = random();
    float value;
    std::memcpy(&value, &bits, 4);
    if (std::isfinite(value)) return value;
  }
}

// Bits, but a zero is written without its sign.
void ExpectSameFloat(float written, float read) {
  if (written == 0.0f) {
    EXPECT_EQ(read, 0.0f);
  } else {
    EXPECT_EQ(Bits(written), Bits(read)) << written;
  }
}

// Objects of random vertices, one colour per vertex (as a file holds them), faces of 3 to 8
// corners, lines and points, each corner with its own coordinate.
void BuildRandomDocument(std::mt19937& random, standin::Document& document) {
  const int objects = 1 + random() % 3;
  for (int o = 0; o < objects; ++o) {
    standin::Object* object = document.AddObject("object " + std::to_string(o));
    object->visible = random() % 4 != 0;
    const int vertices = 3 + random() % 40;
    std::vector<uint32_t> colors;
    const bool colored = random() % 2 == 0;
    for (int v = 0; v < vertices; ++v) {
      object->AddVertex({AnyFloat(random), AnyFloat(random), AnyFloat(random)});
      colors.push_back(colored ? 0xFF000000u | (random() & 0xFFFFFFu) : 0xFFFFFFFFu);
    }
    const int faces = 1 + random() % 30;
    for (int f = 0; f < faces; ++f) {
      const int kind = random() % 6;
      const int corners = kind == 0 ? 1 : kind == 1 ? 2 : 3 + random() % 6;
      int32_t points[8];
      Coord2 uvs[8];
      uint32_t corner_colors[8];
      for (int c = 0; c < corners; ++c) {
        points[c] = static_cast<int32_t>(random() % vertices);
        uvs[c] = {AnyFloat(random), AnyFloat(random)};
        corner_colors[c] = colors[points[c]];
      }
      object->AddFace(corners, points, static_cast<int32_t>(random() % 3) - 1, uvs, corner_colors);
    }
  }
}

// What the file holds beside the host, at random for document: smoothing groups and groups per
// face, some of them none, normals on the corners of some faces; half the time the groups are
// the objects.
void AddRandomExtras(std::mt19937& random, const standin::Document& document,
                     ObjMaterials& materials) {
  materials.smoothing_texts = {"1", "2", "off"};
  materials.group_names = {"left", "right side"};
  materials.groups_are_objects = random() % 2 == 0;
  materials.objects.resize(document.ObjectCount());
  for (int32_t i = 0; i < document.ObjectCount(); ++i) {
    const standin::Object& object = *document.GetObject(i);
    ObjObjectExtras& extras = materials.objects[i];
    extras.corner_normals.assign(object.corner_vertices.size(), Point3{NAN, 0.0f, 0.0f});
    for (const standin::Object::FaceSlot& slot : object.faces) {
      extras.face_smoothing.push_back(static_cast<int32_t>(random() % 4) - 1);
      extras.face_group.push_back(static_cast<int32_t>(random() % 3) - 1);
      if (random() % 3 == 0) continue;
      for (int32_t c = 0; c < slot.point_count; ++c) {
        extras.corner_normals[slot.first_corner + c] = {AnyFloat(random), AnyFloat(random),
                                                        AnyFloat(random)};
      }
    }
  }
}

// read holds what written held: names, visibility, positions, faces, their materials (by name:
// they are numbered in order of first use in the file), coordinates and colours.
void ExpectSameMeshes(const standin::Document& written, const ObjMaterials& materials,
                      const standin::Document& read, const ObjMaterials& read_materials) {
  ASSERT_EQ(read.ObjectCount(), written.ObjectCount());
  for (int32_t i = 0; i < written.ObjectCount(); ++i) {
    const standin::Object& a = *written.GetObject(i);
    const standin::Object& b = *read.GetObject(i);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.visible, b.visible);
    ASSERT_EQ(a.VertexCount(), b.VertexCount());
    for (int32_t v = 0; v < a.VertexCount(); ++v) {
      ExpectSameFloat(a.positions[v].x, b.positions[v].x);
      ExpectSameFloat(a.positions[v].y, b.positions[v].y);
      ExpectSameFloat(a.positions[v].z, b.positions[v].z);
    }
    // Empty slots are not written.
    std::vector<int32_t> faces;
    for (int32_t f = 0; f < a.FaceCount(); ++f) {
      if (a.FacePointCount(f) > 0) faces.push_back(f);
    }
    ASSERT_EQ(static_cast<int32_t>(faces.size()), b.FaceCount());
    auto name = [](const ObjMaterials& table, int32_t material) {
      return material < 0 ? std::string("none") : table.names.at(material);
    };
    // No smoothing group after one is written "s off", no group after one a `g` of no name.
    auto text = [](const std::vector<std::string>& texts, const std::vector<int32_t>& ids,
                   int32_t face, const char* none) {
      const int32_t id = static_cast<size_t>(face) < ids.size() ? ids[face] : -1;
      return id < 0 ? std::string(none) : texts.at(id);
    };
    static const ObjObjectExtras kNone;
    const ObjObjectExtras& a_extras =
        static_cast<size_t>(i) < materials.objects.size() ? materials.objects[i] : kNone;
    const ObjObjectExtras& b_extras =
        static_cast<size_t>(i) < read_materials.objects.size() ? read_materials.objects[i] : kNone;
    for (int32_t g = 0; g < b.FaceCount(); ++g) {
      const int32_t f = faces[g];
      ASSERT_EQ(a.FacePoints(f), b.FacePoints(g)) << "face " << f;
      ASSERT_EQ(name(materials, a.FaceMaterial(f)), name(read_materials, b.FaceMaterial(g)))
          << "face " << f;
      EXPECT_EQ(text(materials.smoothing_texts, a_extras.face_smoothing, f, "off"),
                text(read_materials.smoothing_texts, b_extras.face_smoothing, g, "off"))
          << "face " << f;
      if (!materials.groups_are_objects) {
        EXPECT_EQ(text(materials.group_names, a_extras.face_group, f, ""),
                  text(read_materials.group_names, b_extras.face_group, g, ""))
            << "face " << f;
      }
      // A face keeps its corners' normals when every corner has one; lines and points have none.
      bool normals = a.FacePointCount(f) >= 3;
      for (int32_t c = 0; c < a.FacePointCount(f) && normals; ++c) {
        const uint32_t k = a.faces[f].first_corner + c;
        normals = k < a_extras.corner_normals.size() && !std::isnan(a_extras.corner_normals[k].x);
      }
      for (int32_t c = 0; c < a.FacePointCount(f); ++c) {
        ExpectSameFloat(a.FaceCoordinate(f, c).u, b.FaceCoordinate(g, c).u);
        ExpectSameFloat(a.FaceCoordinate(f, c).v, b.FaceCoordinate(g, c).v);
        EXPECT_EQ(a.FaceColor(f, c), b.FaceColor(g, c));
        const uint32_t j = b.faces[g].first_corner + c;
        const bool read_normal =
            j < b_extras.corner_normals.size() && !std::isnan(b_extras.corner_normals[j].x);
        ASSERT_EQ(read_normal, normals) << "face " << f << " corner " << c;
        if (!normals) continue;
        const Point3 n = a_extras.corner_normals[a.faces[f].first_corner + c];
        ExpectSameFloat(n.x, b_extras.corner_normals[j].x);
        ExpectSameFloat(n.y, b_extras.corner_normals[j].y);
        ExpectSameFloat(n.z, b_extras.corner_normals[j].z);
      }
    }
  }
}

TEST(CliObjProperty, WrittenMeshesReadBackBitForBit) {
  std::mt19937 random(20261225);
  ObjMaterials materials;
  materials.names = {"first", "second"};
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    standin::Document written;
    BuildRandomDocument(random, written);
    materials.objects.clear();
    materials.groups_are_objects = false;
    if (round % 2 == 1) AddRandomExtras(random, written, materials);
    ObjWriteReport report;
    const std::string text = WriteObj(written, materials, report);
    EXPECT_EQ(report.mixed_color_vertices, 0);
    standin::Document read;
    ObjMaterials read_materials;
    std::string error;
    ASSERT_TRUE(
        ReadObjBytes("generated.obj", text.data(), text.size(), read, read_materials, error))
        << error;
    ExpectSameMeshes(written, materials, read, read_materials);
    // Read in shares on two threads and on many, cut anywhere: the same mesh.
    for (const ObjReadOptions reading :
         {ObjReadOptions{2, 1 + random() % 64}, ObjReadOptions{16, 5}}) {
      SCOPED_TRACE(reading.range_bytes);
      standin::Document shared;
      ObjMaterials shared_materials;
      ASSERT_TRUE(ReadObjBytes("generated.obj", text.data(), text.size(), shared, shared_materials,
                               error, nullptr, reading))
          << error;
      ExpectSameMeshes(written, materials, shared, shared_materials);
    }
    const std::string again = WriteObj(read, read_materials, report);
    standin::Document third;
    ObjMaterials third_materials;
    ASSERT_TRUE(
        ReadObjBytes("again.obj", again.data(), again.size(), third, third_materials, error));
    EXPECT_EQ(WriteObj(third, third_materials, report), again);  // a fixed point
  }
}

// A mesh whose vertices, coordinates, normals and faces each fill many pieces of the writer's
// text, with the material changing anywhere (across piece boundaries too), empty slots among the
// faces and faces without coordinates or normals: the same bytes on one thread, two and many,
// and they read back as the mesh on one thread, two (a machine of two cores) and many.
TEST(CliObjProperty, LargeMeshesAreWrittenTheSameOnAnyNumberOfThreads) {
  // Uncoloured, the first object's v lines are made while its numbers are worked out.
  for (const bool colored : {true, false}) {
    SCOPED_TRACE(colored ? "colored" : "uncolored");
    std::mt19937 random(2112);
    standin::Document document;
    ObjMaterials materials;
    materials.names = {"first", "second"};
    materials.objects.resize(2);
    for (int o = 0; o < 2; ++o) {
      standin::Object* object = document.AddObject("part " + std::to_string(o));
      const int vertices = o == 0 ? 150000 : 7;
      std::vector<uint32_t> colors;
      for (int v = 0; v < vertices; ++v) {
        object->AddVertex({AnyFloat(random), AnyFloat(random), AnyFloat(random)});
        colors.push_back(0xFF000000u | (random() & 0xFFFFFFu));
      }
      const int faces = o == 0 ? 120000 : 3;
      ObjObjectExtras& extras = materials.objects[o];
      for (int f = 0; f < faces; ++f) {
        int32_t points[3];
        Coord2 uvs[3];
        uint32_t corner_colors[3];
        // Every seventh face without coordinates, every fifth without normals.
        const bool uv = f % 7 != 3;
        extras.face_without_uv.push_back(uv ? 0 : 1);
        for (int c = 0; c < 3; ++c) {
          points[c] = static_cast<int32_t>(random() % vertices);
          // Few distinct coordinates and normals, so that most vt and vn lines are shared by
          // corners far apart; zeros of both signs among the normals.
          uvs[c] = uv ? Coord2{static_cast<float>(random() % 512) / 64,
                               static_cast<float>(random() % 512)}
                      : Coord2{0.0f, 0.0f};
          const float z = random() % 2 == 0 ? 0.0f : -0.0f;
          extras.corner_normals.push_back(
              f % 5 == 2 ? Point3{NAN, 0.0f, 0.0f}
                         : Point3{static_cast<float>(random() % 300) / 16, 1.0f, z});
          corner_colors[c] = colors[points[c]];
        }
        // Every other face has none, so that a piece's first face always follows a change.
        const int32_t material = f % 2 == 0 ? -1 : f % 4 == 1 ? 0 : 1;
        object->AddFace(3, points, material, uvs, colored ? corner_colors : nullptr);
      }
      for (int32_t f = 32740; f < 32760 && f < faces; ++f) {
        if (f % 3 != 0) object->DeleteFace(f);
      }
    }
    ObjWriteReport report;
    const std::string text = WriteObj(document, materials, report, 1);
    for (int threads : {2, 16}) {
      SCOPED_TRACE(threads);
      EXPECT_TRUE(WriteObj(document, materials, report, threads) == text);
    }
    for (int threads : {1, 2, 16}) {
      SCOPED_TRACE(threads);
      standin::Document read;
      ObjMaterials read_materials;
      std::string error;
      ObjReadOptions reading;
      reading.threads = threads;
      ASSERT_TRUE(ReadObjBytes("large.obj", text.data(), text.size(), read, read_materials, error,
                               nullptr, reading))
          << error;
      ExpectSameMeshes(document, materials, read, read_materials);
      EXPECT_TRUE(WriteObj(read, read_materials, report, threads) == text);
    }
  }
}

// Decimal texts of every length a file may hold, some halfway between two floats, read as
// from_chars reads them: the nearest float, ties to even.
TEST(CliObjProperty, DecimalsReadAsTheNearestFloat) {
  std::mt19937 random(1225);
  std::vector<std::string> texts = {"16777217", "-16777219", "33554435", "0",
                                    "-0",       "+0.0",      "000.000",  "1.00000005960464477539",
                                    "0.1",      "-.5",       "7."};
  while (texts.size() < 30000) {
    std::string text = random() % 3 == 0 ? "-" : "";
    const int whole = random() % 9, fraction = random() % 16;
    for (int d = 0; d < whole; ++d) text += static_cast<char>('0' + random() % 10);
    if (fraction > 0 || whole == 0) text += '.';
    for (int d = 0; d < fraction || (whole == 0 && d == 0); ++d)
      text += static_cast<char>('0' + random() % 10);
    texts.push_back(text);
    // Halfway between a float and the next, to as many digits as a double shows.
    const float low = AnyFloat(random);
    if (std::fabs(low) < 1e12f) {
      char halfway[64];
      const double middle = (static_cast<double>(low) + std::nextafter(low, INFINITY)) / 2;
      std::snprintf(halfway, sizeof(halfway), "%.*f", static_cast<int>(random() % 17), middle);
      texts.push_back(halfway);
    }
  }
  std::string file;
  for (size_t i = 0; i + 2 < texts.size(); i += 3) {
    file += "v " + texts[i] + " " + texts[i + 1] + " " + texts[i + 2] + "\n";
  }
  file += "f 1 2 3\n";
  standin::Document document;
  ObjMaterials materials;
  std::string error;
  ASSERT_TRUE(ReadObjBytes("decimals.obj", file.data(), file.size(), document, materials, error))
      << error;
  const standin::Object& object = *document.GetObject(0);
  ASSERT_EQ(static_cast<size_t>(object.VertexCount()), texts.size() / 3);
  for (size_t i = 0; i + 2 < texts.size(); i += 3) {
    const Point3 p = object.positions[i / 3];
    const float read[3] = {p.x, p.y, p.z};
    for (int k = 0; k < 3; ++k) {
      const std::string& text = texts[i + k];
      float expected = 0.0f;
      const char* start = text.c_str() + (text[0] == '+' ? 1 : 0);
      std::from_chars(start, text.c_str() + text.size(), expected);
      EXPECT_EQ(Bits(expected), Bits(read[k])) << text;
    }
  }
}

TEST(CliObjProperty, AByteOrderMarkIsSkipped) {
  const std::string text = "\xEF\xBB\xBFo Tri\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
  standin::Document document;
  ObjMaterials materials;
  std::string error;
  ASSERT_TRUE(ReadObjBytes("bom.obj", text.data(), text.size(), document, materials, error))
      << error;
  ASSERT_EQ(document.ObjectCount(), 1);
  EXPECT_EQ(document.GetObject(0)->name, "Tri");  // the first line is read, not dropped
}

TEST(CliObjProperty, InputsThatAreNotTextFilesAreRefused) {
  ScratchDir dir;
  ASSERT_EQ(mkfifo(dir.Path("pipe.obj").c_str(), 0600), 0);
  WriteText(dir.Path("binary.obj"), std::string("v 0 0 0\nv 1\0 0 0\n", 17));
  // 20 GB of NUL bytes but for two lines, which take no room on disk: refused at the first
  // NUL, not loaded first.
  WriteText(dir.Path("sparse.obj"), "o A\nv 0 0 0\n");
  ASSERT_EQ(truncate(dir.Path("sparse.obj").c_str(), off_t{20} << 30), 0);
  struct Case {
    std::string path;
    std::string message;
  } cases[] = {
      {"/dev/zero", "/dev/zero: cannot read: not a regular file"},
      // Refused at once, without waiting for a writer.
      {dir.Path("pipe.obj"), dir.Path("pipe.obj") + ": cannot read: not a regular file"},
      {dir.Path("binary.obj"), dir.Path("binary.obj") + ":2: not a text file"},
      {dir.Path("sparse.obj"), dir.Path("sparse.obj") + ":3: not a text file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto start = std::chrono::steady_clock::now();
    RunResult run =
        RunInProcess({"cut", c.path, "-o", dir.Path("out.obj"), "--from", "1,1", "--to", "2,2"});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));  // loose
    EXPECT_EQ(run.status, kExitError);
    EXPECT_EQ(run.err, "kerfmark: " + c.message + "\n");
    EXPECT_FALSE(Exists(dir.Path("out.obj")));
  }
}

// A file cut short while it is read: truncated at a range of moments, the read either ends
// first or fails with one line naming the file; it never dies of a signal (a mapped file would).
TEST(CliObjProperty, AFileThatShrinksWhileItIsReadIsAnErrorNotASignal) {
  ScratchDir dir;
  const std::string path = dir.Path("shrinking.obj");
  std::string text = "o Grid\n";
  const int n = 700;
  for (int j = 0; j <= n; ++j) {
    for (int i = 0; i <= n; ++i)
      text += "v " + std::to_string(i) + " " + std::to_string(j) + " 0\n";
  }
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      const int a = j * (n + 1) + i + 1;
      text += "f " + std::to_string(a) + " " + std::to_string(a + 1) + " " +
              std::to_string(a + n + 2) + " " + std::to_string(a + n + 1) + "\n";
    }
  }
  for (int delay_ms : {0, 2, 5, 10, 20, 40}) {
    SCOPED_TRACE(delay_ms);
    WriteText(path, text);
    std::atomic<bool> reading{false};
    std::thread shrink([&] {
      while (!reading) std::this_thread::yield();
      std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
      ASSERT_EQ(truncate(path.c_str(), 100), 0);
    });
    standin::Document document;
    ObjMaterials materials;
    std::string error;
    reading = true;
    const bool read = ReadObj(path, document, materials, error);
    shrink.join();
    // Mostly "the file changed while it was read"; cut short before it was opened, the file
    // is read as it then was.
    if (!read) {
      EXPECT_EQ(error.rfind(path + ":", 0), 0u) << error;
      EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
  }
}

// One-triangle objects by the thousand: the room each object keeps for a cut grows with it, so
// the whole stays within a few times the file.
TEST(CliObjProperty, ManySmallObjectsTakeRoomInProportion) {
  std::string text;
  for (int o = 0; o < 2000; ++o) {
    text += "o T" + std::to_string(o) + "\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf -3 -2 -1\n";
  }
  standin::Document document;
  ObjMaterials materials;
  std::string error;
  ASSERT_TRUE(ReadObjBytes("many.obj", text.data(), text.size(), document, materials, error))
      << error;
  ASSERT_EQ(document.ObjectCount(), 2000);
  size_t bytes = 0;
  for (int32_t i = 0; i < document.ObjectCount(); ++i) {
    const standin::Object& object = *document.GetObject(i);
    bytes += object.positions.capacity() * sizeof(Point3) +
             object.ref_counts.capacity() * sizeof(int32_t) +
             object.faces.capacity() * sizeof(standin::Object::FaceSlot) +
             object.corner_vertices.capacity() * sizeof(int32_t) +
             object.corner_uvs.capacity() * sizeof(Coord2) +
             object.corner_colors.capacity() * sizeof(uint32_t);
  }
  EXPECT_LT(bytes, 8 * text.size());
}

}  // namespace
