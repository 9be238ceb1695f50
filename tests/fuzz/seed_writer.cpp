// Writes the event seed corpus: the fixtures of the plug-in's tests (a strip of quads, the unit
// square split along its diagonal, triangles, lines and points, odd faces and documents) as
// fuzz inputs, each with a gesture that cuts; and the regressions easier read as code than as
// bytes. Usage: fuzz_seed_writer tests/fuzz.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "scenario.h"
#include "scenario_format.h"

namespace {

using namespace fuzz;

class SeedWriter {
 public:
  SeedWriter& Byte(uint8_t b) {
    bytes_.push_back(b);
    return *this;
  }
  SeedWriter& Word(uint32_t w) {
    for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>(w >> (8 * i)));
    return *this;
  }
  // Any coordinate, as a raw float.
  SeedWriter& Raw(float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    return Byte(kRawCoordinate).Word(bits);
  }
  SeedWriter& Point(float x, float y, float z) { return Raw(x).Raw(y).Raw(z); }
  SeedWriter& Special(int index) {
    return Byte(static_cast<uint8_t>(kFirstSpecialCoordinate + index));
  }

  // Documents: slot count, then per slot its kind and, unless empty, the object.
  SeedWriter& Slots(int count) { return Byte(static_cast<uint8_t>(count - 1)); }
  SeedWriter& EmptySlot() { return Byte(kSlotEmpty); }
  SeedWriter& Object(uint8_t kind, const std::vector<std::vector<float>>& vertices,
                     const std::vector<std::vector<int>>& faces) {
    Byte(kind).Byte(0 /* step 1 */).Byte(static_cast<uint8_t>(vertices.size()));
    for (const auto& v : vertices) Point(v[0], v[1], v[2]);
    Byte(static_cast<uint8_t>(faces.size()));
    int material = 0;
    for (const auto& face : faces) {
      Byte(static_cast<uint8_t>(face.size()));
      for (int corner : face) Byte(static_cast<uint8_t>(corner));
      // Every corner its own texture coordinate and colour, so that carried attributes show.
      Byte(static_cast<uint8_t>(material++ % 4)).Byte(3);
      for (size_t k = 0; k < face.size(); ++k) Byte(static_cast<uint8_t>(128 + 16 * k)).Byte(160);
      for (size_t k = 0; k < face.size(); ++k) Byte(static_cast<uint8_t>(k + 2));
    }
    return *this;
  }
  SeedWriter& DocumentEnd(int current_object, bool cur_obj_only) {
    return Byte(static_cast<uint8_t>(current_object + 1)).Byte(cur_obj_only ? 1 : 0);
  }
  SeedWriter& EmptyDocument() { return Slots(1).EmptySlot().DocumentEnd(0, false); }

  // Views: kind, width, height, scale (table indices), then what the kind needs.
  SeedWriter& FrontView(int width_index, int scale_index, float cx, float cy) {
    Byte(kSceneNamed)
        .Byte(static_cast<uint8_t>(width_index))
        .Byte(static_cast<uint8_t>(width_index));
    return Byte(static_cast<uint8_t>(scale_index)).Byte(0 /* front */).Point(cx, cy, 0.0f);
  }
  SeedWriter& PerspectiveView(float ex, float ey, float ez, float tx, float ty, float tz) {
    Byte(kScenePerspective).Byte(6 /* 640 */).Byte(6).Byte(4 /* focal 1e4 */);
    return Point(ex, ey, ez).Point(tx, ty, tz);
  }
  SeedWriter& InsideView(int vertex) {
    Byte(kSceneInside).Byte(6).Byte(6).Byte(2 /* focal 40 */).Byte(static_cast<uint8_t>(vertex));
    return Point(0.0f, 0.0f, -10.0f);
  }

  // Positions.
  SeedWriter& AtVertex(int object, int vertex, int dx4 = 0, int dy4 = 0) {
    return Byte(kAtVertex)
        .Byte(static_cast<uint8_t>(object))
        .Byte(static_cast<uint8_t>(vertex))
        .Byte(static_cast<uint8_t>(static_cast<int8_t>(dx4)))
        .Byte(static_cast<uint8_t>(static_cast<int8_t>(dy4)));
  }
  SeedWriter& InView(int x, int y) {
    Byte(kInView);
    return Byte(static_cast<uint8_t>((x + 64) & 0xFF))
        .Byte(static_cast<uint8_t>((x + 64) >> 8))
        .Byte(static_cast<uint8_t>((y + 64) & 0xFF))
        .Byte(static_cast<uint8_t>((y + 64) >> 8));
  }

  // Steps. A route of 2 is the main document and view.
  SeedWriter& Op(uint8_t op) { return Byte(op); }
  SeedWriter& Open() { return Op(kOpDocumentOpened).Byte(2); }
  SeedWriter& Activate() { return Op(kOpActivate).Byte(2).Byte(0); }
  SeedWriter& Draw() { return Op(kOpDraw).Byte(2).Byte(0).Byte(0); }
  // The position bytes follow each of these.
  SeedWriter& Move() { return Op(kOpMove).Byte(2).Byte(0); }
  SeedWriter& Press() { return Op(kOpPress).Byte(2).Byte(0x01); }
  SeedWriter& Drag(uint8_t buttons = 0x01) { return Op(kOpDrag).Byte(2).Byte(buttons); }
  SeedWriter& Release() { return Op(kOpRelease).Byte(2).Byte(0); }
  SeedWriter& Edit(HostEdit edit, int object, int item, int value_index = 0) {
    Op(kOpHostEdit)
        .Byte(static_cast<uint8_t>(edit))
        .Byte(1 /* main */)
        .Byte(static_cast<uint8_t>(object));
    return Byte(static_cast<uint8_t>(item)).Byte(static_cast<uint8_t>(value_index));
  }
  SeedWriter& Ignore(uint8_t mask) { return Op(kOpIgnoreRequests).Byte(mask); }
  SeedWriter& RawEvent(uint8_t code_byte, uint8_t route, uint8_t argument_count) {
    return Op(kOpRawEvent).Byte(code_byte).Byte(route).Byte(1).Byte(argument_count);
  }

  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// The strip of the tool tests: three 40-pixel quads between screen y 80 and 120 of a 200-pixel
// front view, one pixel per unit.
std::vector<std::vector<float>> StripVertices() {
  std::vector<std::vector<float>> vertices;
  for (int row = 0; row < 2; ++row) {
    for (int i = 0; i <= 3; ++i)
      vertices.push_back({20.0f + 40.0f * i, row == 0 ? 80.0f : 120.0f, 0.0f});
  }
  return vertices;
}
const std::vector<std::vector<int>> kStripFaces = {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}};

const std::vector<std::vector<float>> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

SeedWriter StripDocument(uint8_t kind = kSlotPlain) {
  SeedWriter w;
  w.Slots(1).Object(kind, StripVertices(), kStripFaces).DocumentEnd(0, false);
  return w;
}

// View tables: kViewSizes[0] is 200, kViewScales[1] is 1 pixel per unit, [0] is 10.
SeedWriter& PixelViews(SeedWriter& w) {
  return w.FrontView(0, 1, 100, 100).FrontView(0, 1, 100, 100);
}

struct Seed {
  const char* name;
  SeedWriter writer;
};

std::vector<Seed> Seeds() {
  std::vector<Seed> seeds;

  {  // Press on the strip's lower left vertex, drag across all three quads.
    SeedWriter w = StripDocument();
    w.EmptyDocument();
    PixelViews(w).Open().Activate().Move().AtVertex(0, 0).Draw();
    w.Press().AtVertex(0, 0).Drag().InView(150, 70).Draw().Release().InView(150, 70).Draw();
    seeds.push_back({"strip-across", w});
  }
  {  // The unit square, pressed on one corner and snapped to the opposite one: diagonal split.
    SeedWriter w;
    w.Slots(1).Object(kSlotPlain, kSquare, {{0, 1, 2, 3}}).DocumentEnd(0, false).EmptyDocument();
    w.FrontView(0, 0, 0.5f, 0.5f).FrontView(0, 0, 0.5f, 0.5f);
    w.Open().Activate().Press().AtVertex(0, 3).Drag(0x03).AtVertex(0, 1).Release().AtVertex(0, 1);
    seeds.push_back({"square-diagonal", w});
  }
  {  // Two triangles sharing an edge, a line and a point, cut through a corner and across.
    SeedWriter w;
    w.Slots(1)
        .Object(kSlotPlain, {{-5, -5, 0}, {5, -5, 0}, {5, 5, 0}, {-5, 5, 0}, {-8, 0, 0}, {8, 0, 0}},
                {{0, 1, 2}, {0, 2, 3}, {4, 5}, {4}})
        .DocumentEnd(0, false)
        .EmptyDocument();
    w.FrontView(0, 0, 0, 0).FrontView(0, 0, 0, 0);
    w.Open().Press().AtVertex(0, 0).Drag().AtVertex(0, 2, 40, -40).Release().AtVertex(0, 2);
    w.Press().AtVertex(0, 4).Drag().AtVertex(0, 5, 8, 4).Release().AtVertex(0, 5);
    seeds.push_back({"triangles-line-point", w});
  }
  {  // Faces the knife leaves alone: a hexagon, repeated corners, missing vertices, zero area.
    SeedWriter w;
    w.Slots(1)
        .Object(
            kSlotPlain,
            {{-6, 0, 0}, {-3, 5, 0}, {3, 5, 0}, {6, 0, 0}, {3, -5, 0}, {-3, -5, 0}, {0, 0, 0}},
            {{5, 4, 3, 2, 1, 0}, {0, 0, 6}, {1, 6, 8}, {6, 6, 6, 6}, {4, 3, 3, 2}, {6, 3, 2}, {}})
        .DocumentEnd(0, false)
        .EmptyDocument();
    w.FrontView(0, 0, 0, 0).FrontView(0, 0, 0, 0);
    w.Open().Press().AtVertex(0, 6).Drag().InView(190, 20).Release().InView(190, 20);
    seeds.push_back({"odd-faces", w});
  }
  {  // Hidden, barred and empty slots beside a plain strip, with cur_obj_only set.
    SeedWriter w;
    w.Slots(4).Object(kSlotHidden, StripVertices(), kStripFaces).EmptySlot();
    w.Object(kSlotBarred, StripVertices(), kStripFaces)
        .Object(kSlotPlain, StripVertices(), kStripFaces);
    w.DocumentEnd(3, true).EmptyDocument();
    PixelViews(w).Open().Press().AtVertex(3, 0).Drag().InView(150, 70).Release().InView(150, 70);
    seeds.push_back({"hidden-barred-empty", w});
  }
  {  // NaN, infinite and huge coordinates in the way of a cut.
    SeedWriter w;
    w.Slots(1).Byte(kSlotPlain).Byte(0).Byte(6);
    w.Point(-5, -5, 0).Point(5, -5, 0).Point(0, 5, 0);
    w.Special(0).Special(1).Raw(0).Raw(1e30f).Raw(-1e30f).Raw(0).Special(9).Special(9).Raw(0);
    w.Byte(3);
    for (const auto& face : std::vector<std::vector<int>>{{0, 1, 2}, {0, 3, 4}, {1, 4, 5}}) {
      w.Byte(3);
      for (int c : face) w.Byte(static_cast<uint8_t>(c));
      w.Byte(0).Byte(0);
    }
    w.DocumentEnd(0, false).EmptyDocument();
    w.FrontView(0, 0, 0, 0).FrontView(0, 0, 0, 0);
    w.Open().Press().AtVertex(0, 0).Drag().InView(180, 20).Release().InView(180, 20);
    seeds.push_back({"non-finite", w});
  }
  {  // A perspective view, and one from inside the mesh.
    SeedWriter w = StripDocument();
    w.EmptyDocument().PerspectiveView(80, 100, 400, 80, 100, 0).InsideView(1);
    w.Open().Press().AtVertex(0, 0).Drag().AtVertex(0, 7, 20, -20).Release().AtVertex(0, 7);
    w.Op(kOpGesture).Byte(0 /* other view */).AtVertex(0, 4).Byte(1).Byte(1).InView(10, 10).Byte(0);
    seeds.push_back({"perspective", w});
  }
  {  // The host edits between press and release: object gone, vertices truncated, face deleted.
    SeedWriter w;
    // Below the strip, a 40-pixel square.
    w.Slots(2).Object(kSlotPlain, StripVertices(), kStripFaces);
    w.Object(kSlotPlain, {{40, 20, 0}, {80, 20, 0}, {80, 60, 0}, {40, 60, 0}}, {{0, 1, 2, 3}});
    w.DocumentEnd(0, false).EmptyDocument();
    PixelViews(w);
    w.Open().Press().AtVertex(0, 0).Drag().InView(150, 70).Edit(HostEdit::kTruncateVertices, 0, 5);
    w.Release().InView(150, 70);
    w.Press().AtVertex(1, 0).Drag(0x03).AtVertex(1, 2).Edit(HostEdit::kDeleteFace, 1, 0);
    w.Release().AtVertex(1, 2);
    w.Press().AtVertex(0, 0).Drag().InView(150, 70).Edit(HostEdit::kClearSlot, 0, 0);
    w.Release().InView(150, 70);
    seeds.push_back({"edits-mid-gesture", w});
  }
  {  // Events in any order, with the host ignoring requests and sending odd lists.
    SeedWriter w = StripDocument();
    w.EmptyDocument();
    PixelViews(w).Ignore(0x7F).Release().AtVertex(0, 0).Drag().InView(150, 70).Open().Activate();
    w.Press().AtVertex(0, 0).Op(kOpExit).Drag().InView(150, 70).Release().InView(150, 70);
    w.Open().Press().AtVertex(0, 0).Op(kOpDocumentOpened).Byte(0 /* the other document */);
    w.Drag().InView(150, 70).Release().InView(150, 70).Draw();
    w.RawEvent(0xE0, 2, 0).RawEvent(0xE3, 1, 0).RawEvent(9 /* 122 */, 2, 3);
    w.Byte(4 /* button_state */)
        .Byte(0xFF)
        .Word(0xFFFFFFFFu)
        .Byte(0)
        .Byte(21)
        .Byte(6)
        .Byte(0)
        .Byte(1);
    seeds.push_back({"any-order", w});
  }
  return seeds;
}

// Inputs that once broke a check, written out because they are easier to read as code.
std::vector<Seed> Regressions() {
  std::vector<Seed> regressions;
  {  // Pressed on a corner of the square, snapped to the opposite one; the host then drops the
     // two vertices the snap named, so the quad names vertices that are gone. The diagonal split
     // must leave it, not delete it for two triangles the host refuses.
    SeedWriter w;
    w.Slots(1).Object(kSlotPlain, {{40, 20, 0}, {80, 20, 0}, {80, 60, 0}, {40, 60, 0}},
                      {{0, 1, 2, 3}});
    w.DocumentEnd(0, false).EmptyDocument();
    PixelViews(w).Open().Press().AtVertex(0, 0).Drag(0x03).AtVertex(0, 2);
    w.Edit(HostEdit::kTruncateVertices, 0, 2).Release().AtVertex(0, 2);
    regressions.push_back({"diagonal-split-of-a-quad-naming-gone-vertices", w});
  }
  {  // A triangle with one corner 10^30 units deep, cut across in a front view: the edge's length
     // squared overflows float32, and the cut point must not come out NaN.
    SeedWriter w;
    w.Slots(1).Object(kSlotPlain, {{-5, -5, 0}, {5, -5, 0}, {0, 5, -1e30f}}, {{0, 1, 2}});
    w.DocumentEnd(0, false).EmptyDocument();
    w.FrontView(0, 0, 0, 0).FrontView(0, 0, 0, 0);
    w.Open().Press().AtVertex(0, 0).Drag().InView(190, 60).Release().InView(190, 60);
    regressions.push_back({"triangle-with-a-far-corner-cut-into-a-nan-vertex", w});
  }
  return regressions;
}

bool WriteAll(const std::vector<Seed>& seeds, const std::string& folder) {
  for (const Seed& seed : seeds) {
    const std::string path = folder + "/" + seed.name;
    FILE* file = fopen(path.c_str(), "wb");
    const std::vector<uint8_t>& bytes = seed.writer.bytes();
    const bool written =
        file != nullptr && fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (file != nullptr) fclose(file);
    if (!written) {
      fprintf(stderr, "cannot write %s\n", path.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s <tests/fuzz folder>\n", argv[0]);
    return 2;
  }
  const std::string root = argv[1];
  return WriteAll(Seeds(), root + "/corpus/events") &&
                 WriteAll(Regressions(), root + "/regressions/events")
             ? 0
             : 1;
}
