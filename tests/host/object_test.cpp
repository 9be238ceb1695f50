// Objects through the host functions: stable face slots, reference counts, corner attributes,
// and the answers for handles and indices that name nothing.
#include <limits.h>
#include <string.h>

#include <vector>

#include "gtest/gtest.h"
#include "host/document.h"
#include "host/host_functions.h"

namespace {

using standin::Document;
using standin::Object;

// Exercises objects and documents mainly through the host functions, checking what they answer
// after edits and when a handle or index names nothing. Two helpers read the state back: one lists
// a face's vertices, the other the reference count of each vertex, so a test can compare whole
// vectors after an add or delete. Much rests on face slots keeping their index: a deleted face
// stays as a slot with no points, which the helper returns as an empty list.
std::vector<int32_t> Points(Object& object, int32_t face) {
  std::vector<int32_t> points(MQObj_GetFacePointCount(object.handle(), face));
  MQObj_GetFacePointArray(object.handle(), face, points.data());
  return points;
}

// Entry v is the count of vertex v. Comparing the whole vector also catches a change to a vertex
// the edit should have left alone.
std::vector<int32_t> RefCounts(Object& object) {
  std::vector<int32_t> counts;
  for (int32_t v = 0; v < MQObj_GetVertexCount(object.handle()); ++v) {
    counts.push_back(MQObj_GetVertexRefCount(object.handle(), v));
  }
  return counts;
}

// The face splitter walks faces up to a count read first, deleting and adding as it goes:
//
//   3---2---5
//   | 0 | 1 |     face 0: quad 0 1 2 3;  face 1: quad 1 4 5 2;  face 2: line 2 5
//   0---1---4
TEST(Faces, DeletingEmptiesOneSlotAndAddingAppends) {
  Object strip;
  // Only the connectivity matters here, so the vertices simply lie along x and do not follow the
  // drawing.
  for (int i = 0; i < 6; ++i) strip.AddVertex({static_cast<float>(i), 0, 0});
  const int32_t quad0[] = {0, 1, 2, 3}, quad1[] = {1, 4, 5, 2}, line[] = {2, 5};
  ASSERT_EQ(MQObj_AddFace(strip.handle(), 4, quad0), 0);
  ASSERT_EQ(MQObj_AddFace(strip.handle(), 4, quad1), 1);
  ASSERT_EQ(MQObj_AddFace(strip.handle(), 2, line), 2);
  // One count per corner: vertex 2 is in both quads and the line, so 3; vertices 1 and 5 are in
  // two faces each; 0, 3 and 4 are in one.
  EXPECT_EQ(RefCounts(strip), (std::vector<int32_t>{1, 2, 3, 1, 1, 2}));

  // Takes one from each of 1, 4, 5 and 2, so 1 2 3 1 1 2 becomes 1 1 2 1 0 1. Vertex 4 stays in
  // the object with a count of 0.
  EXPECT_EQ(MQObj_DeleteFace(strip.handle(), 1, 1), 1);
  // The count is of slots, not of faces still there, which is why the line can keep index 2.
  EXPECT_EQ(MQObj_GetFaceCount(strip.handle()), 3);
  EXPECT_EQ(MQObj_GetFacePointCount(strip.handle(), 1), 0);
  EXPECT_EQ(Points(strip, 0), (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(Points(strip, 2), (std::vector<int32_t>{2, 5}));
  EXPECT_EQ(RefCounts(strip), (std::vector<int32_t>{1, 1, 2, 1, 0, 1}));

  // The new face goes past every slot, the emptied one included.
  const int32_t triangle[] = {1, 4, 5};
  EXPECT_EQ(MQObj_AddFace(strip.handle(), 3, triangle), 3);
  EXPECT_EQ(Points(strip, 3), (std::vector<int32_t>{1, 4, 5}));
  EXPECT_EQ(RefCounts(strip), (std::vector<int32_t>{1, 2, 2, 1, 1, 2}));

  // An empty slot cannot be deleted twice.
  EXPECT_EQ(MQObj_DeleteFace(strip.handle(), 1, 1), 0);
  EXPECT_EQ(RefCounts(strip), (std::vector<int32_t>{1, 2, 2, 1, 1, 2}));
  // Four slots, less the emptied one.
  EXPECT_EQ(strip.LiveFaceCount(), 3);
}

TEST(Faces, RefCountsFollowAnyMixOfAddsAndDeletes) {
  Object mesh;
  for (int i = 0; i < 16; ++i) mesh.AddVertex({static_cast<float>(i), 0, 0});
  // A fixed seed makes each run take the same steps, so a failure can be repeated.
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t range) {
    // Unsigned arithmetic wraps at 32 bits. The low bits of such a generator repeat after short
    // periods, so the shift drops eight of them before the remainder is taken.
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int32_t>((seed >> 8) % range);
  };
  for (int step = 0; step < 2000; ++step) {
    // The check for a face comes before next(mesh.FaceCount()), which would otherwise take a
    // remainder by zero.
    if (next(3) == 0 && mesh.FaceCount() > 0) {
      // The slot picked may already be empty; that delete must leave the counts alone.
      MQObj_DeleteFace(mesh.handle(), next(mesh.FaceCount()), 1);
    } else {
      int32_t corners[4];
      const int32_t count = 1 + next(4);
      // A face may draw the same vertex twice. The tally below adds one per corner, so a face 5 5
      // must give vertex 5 two references.
      for (int32_t i = 0; i < count; ++i) corners[i] = next(16);
      MQObj_AddFace(mesh.handle(), count, corners);
    }
  }
  std::vector<int32_t> expected(16, 0);
  for (int32_t face = 0; face < mesh.FaceCount(); ++face) {
    // The counts are worked out afresh from the faces that remain. Emptied slots list no points
    // and so add nothing.
    for (int32_t vertex : Points(mesh, face)) ++expected[vertex];
  }
  EXPECT_EQ(RefCounts(mesh), expected);
}

TEST(Faces, CornersStartWhiteAtTheOriginAndKeepWhatIsSet) {
  Object mesh;
  for (int i = 0; i < 3; ++i) mesh.AddVertex({0, 0, 0});
  const int32_t triangle[] = {0, 1, 2};
  const int32_t face = MQObj_AddFace(mesh.handle(), 3, triangle);

  // One entry more than the triangle has corners, all filled with 9, so that a write past the
  // third shows.
  Coord2 uvs[4] = {{9, 9}, {9, 9}, {9, 9}, {9, 9}};
  MQObj_GetFaceCoordinateArray(mesh.handle(), face, uvs);
  for (int corner = 0; corner < 3; ++corner) {
    EXPECT_EQ(uvs[corner].u, 0.0f);
    EXPECT_EQ(uvs[corner].v, 0.0f);
    EXPECT_EQ(MQObj_GetFaceVertexColor(mesh.handle(), face, corner), 0xFFFFFFFFu);
  }
  EXPECT_EQ(uvs[3].u, 9.0f) << "one coordinate per corner, no more";
  EXPECT_EQ(MQObj_GetFaceMaterial(mesh.handle(), face), 0);

  const Coord2 set[3] = {{0.25f, 0.5f}, {1, 0}, {0.125f, 2}};
  MQObj_SetFaceCoordinateArray(mesh.handle(), face, set);
  // Only the middle corner is coloured; corner 0 must still be white afterwards.
  MQObj_SetFaceVertexColor(mesh.handle(), face, 1, 0x80402010u);
  MQObj_SetFaceMaterial(mesh.handle(), face, 7);
  MQObj_GetFaceCoordinateArray(mesh.handle(), face, uvs);
  for (int corner = 0; corner < 3; ++corner) {
    EXPECT_EQ(uvs[corner].u, set[corner].u);
    EXPECT_EQ(uvs[corner].v, set[corner].v);
  }
  EXPECT_EQ(MQObj_GetFaceVertexColor(mesh.handle(), face, 0), 0xFFFFFFFFu);
  EXPECT_EQ(MQObj_GetFaceVertexColor(mesh.handle(), face, 1), 0x80402010u);
  EXPECT_EQ(MQObj_GetFaceMaterial(mesh.handle(), face), 7);
}

TEST(Faces, AFaceNamingNoVertexIsRefused) {
  Object mesh;
  mesh.AddVertex({0, 0, 0});
  mesh.AddVertex({1, 0, 0});
  // With two vertices, index 2 is the first that does not exist. The first two entries of past_end
  // are valid, so the calls below that pass a count of 0 or a null object fail for that reason
  // alone.
  const int32_t past_end[] = {0, 1, 2}, negative[] = {0, -1};
  EXPECT_EQ(MQObj_AddFace(mesh.handle(), 3, past_end), -1);
  EXPECT_EQ(MQObj_AddFace(mesh.handle(), 2, negative), -1);
  EXPECT_EQ(MQObj_AddFace(mesh.handle(), 0, past_end), -1);
  EXPECT_EQ(MQObj_AddFace(mesh.handle(), 2, nullptr), -1);
  EXPECT_EQ(MQObj_AddFace(nullptr, 2, past_end), -1);
  EXPECT_EQ(MQObj_GetFaceCount(mesh.handle()), 0);
  // A refused face must leave nothing behind: vertex 0, valid in both lists, has not been counted.
  EXPECT_EQ(RefCounts(mesh), (std::vector<int32_t>{0, 0}));
}

TEST(ObjectValues, BarredFlagAndDrawingColour) {
  Object object;
  EXPECT_EQ(MQObj_GetVisible(object.handle()), 1);
  EXPECT_EQ(MQObj_GetIntValue(object.handle(), kObjectBarred), 0);
  object.barred = 1;
  object.visible = 0;
  EXPECT_EQ(MQObj_GetIntValue(object.handle(), kObjectBarred), 1);
  EXPECT_EQ(MQObj_GetVisible(object.handle()), 0);
  // A code next to the barred flag's reads 0 even while the flag is 1.
  EXPECT_EQ(MQObj_GetIntValue(object.handle(), 258), 0);

  const float yellow[3] = {1, 1, 0};
  MQObj_SetFloatArray(object.handle(), kObjectColor, yellow);
  // The same code serves two setters: the float array sets the colour itself, the integer sets
  // color_enabled.
  MQObj_SetIntValue(object.handle(), kObjectColor, 1);
  EXPECT_EQ(std::vector<float>(object.color, object.color + 3), (std::vector<float>{1, 1, 0}));
  EXPECT_EQ(object.color_enabled, 1);
  EXPECT_EQ(object.barred, 1) << "value 513 leaves 259 alone";
}

// What a cut over a corrupt or faked document meets: every read answers like an empty slot and
// writes nothing, every edit changes nothing, and nothing crashes (the sanitizer build checks).
TEST(EmptyAnswers, HandlesAndIndicesThatNameNothing) {
  Object mesh;
  mesh.AddVertex({1, 2, 3});
  mesh.AddVertex({4, 5, 6});
  const int32_t line[] = {0, 1};
  mesh.AddFace(2, line);
  // The add returns 1, which is deleted at once. Face 0 keeps the same two vertices, so both end
  // with a count of 1.
  mesh.DeleteFace(mesh.AddFace(2, line));  // face 1: an empty slot

  struct Case {
    const char* name;
    ObjectRef object;
    int32_t index;  // a vertex, a face and a corner, all at once
  };
  const Case cases[] = {
      {"null object", nullptr, 0},           {"index -1", mesh.handle(), -1},
      {"empty face slot", mesh.handle(), 1}, {"past the end", mesh.handle(), 2},
      {"INT_MAX", mesh.handle(), INT_MAX},   {"INT_MIN", mesh.handle(), INT_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MQObj_GetFacePointCount(c.object, c.index), 0);
    EXPECT_EQ(MQObj_GetFaceMaterial(c.object, c.index), 0);
    // An existing corner starts white, so 0 cannot be mistaken for a default colour.
    EXPECT_EQ(MQObj_GetFaceVertexColor(c.object, c.index, 0), 0u);
    // The value -7 marks the output as unwritten; a getter that finds nothing must leave it there.
    int32_t points[2] = {-7, -7};
    MQObj_GetFacePointArray(c.object, c.index, points);
    EXPECT_EQ(points[0], -7);
    Coord2 uv = {-7, -7};
    MQObj_GetFaceCoordinateArray(c.object, c.index, &uv);
    EXPECT_EQ(uv.u, -7.0f);
    if (c.index != 1) {  // vertex 1 exists
      EXPECT_EQ(MQObj_GetVertexRefCount(c.object, c.index), 0);
      Point3 p = {-7, -7, -7};
      MQObj_GetVertex(c.object, c.index, &p);
      EXPECT_EQ(p.x, -7.0f);
    }

    const Coord2 uvs[2] = {{5, 5}, {5, 5}};
    MQObj_SetFaceMaterial(c.object, c.index, 9);
    MQObj_SetFaceCoordinateArray(c.object, c.index, uvs);
    MQObj_SetFaceVertexColor(c.object, c.index, 0, 1u);
    EXPECT_EQ(MQObj_DeleteFace(c.object, c.index, 1), 0);
  }
  // The line has corners 0 and 1, so 2 is the first past its end.
  for (int32_t corner : {-1, 2, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(corner);
    EXPECT_EQ(MQObj_GetFaceVertexColor(mesh.handle(), 0, corner), 0u);
    // Had any of these writes landed on face 0, the checks for white below would fail.
    MQObj_SetFaceVertexColor(mesh.handle(), 0, corner, 1u);
  }
  // Face 0 came through untouched.
  EXPECT_EQ(Points(mesh, 0), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(mesh.FaceMaterial(0), 0);
  EXPECT_EQ(mesh.FaceCoordinate(0, 0).u, 0.0f);
  EXPECT_EQ(mesh.FaceColor(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(mesh.FaceColor(0, 1), 0xFFFFFFFFu);

  // Null handles, null out pointers.
  EXPECT_EQ(MQObj_GetVertexCount(nullptr), 0);
  EXPECT_EQ(MQObj_GetFaceCount(nullptr), 0);
  EXPECT_EQ(MQObj_GetVisible(nullptr), 0);
  EXPECT_EQ(MQObj_GetIntValue(nullptr, kObjectBarred), 0);
  EXPECT_EQ(MQObj_AddVertex(nullptr, nullptr), -1);
  EXPECT_EQ(MQObj_AddVertex(mesh.handle(), nullptr), -1);
  MQObj_SetIntValue(nullptr, kObjectColor, 1);
  MQObj_SetFloatArray(nullptr, kObjectColor, nullptr);
  MQObj_SetFloatArray(mesh.handle(), kObjectColor, nullptr);
  MQObj_GetVertex(mesh.handle(), 0, nullptr);
  MQObj_GetFacePointArray(mesh.handle(), 0, nullptr);
  MQObj_GetFaceCoordinateArray(mesh.handle(), 0, nullptr);
  MQObj_SetFaceCoordinateArray(mesh.handle(), 0, nullptr);
  // Still the two vertices added at the start: neither refused AddVertex call left one behind.
  EXPECT_EQ(mesh.VertexCount(), 2);
}

TEST(EmptyAnswers, DocumentSlots) {
  Document document;
  Object* first = document.AddObject("first");
  document.AddEmptySlot();
  document.AddObject("third");
  // Clearing a slot empties it without removing it, so the count stays 3 and the indices do not
  // shift.
  document.ClearSlot(2);
  // Points at the empty slot on purpose: the index is reported as it stands, though no object is
  // there.
  document.current_object = 1;

  EXPECT_EQ(MQDoc_GetObjectCount(document.handle()), 3);
  EXPECT_EQ(MQDoc_GetObject(document.handle(), 0), first->handle());
  EXPECT_EQ(MQDoc_GetObject(document.handle(), 1), nullptr);
  EXPECT_EQ(MQDoc_GetObject(document.handle(), 2), nullptr);
  EXPECT_EQ(MQDoc_GetObject(document.handle(), 3), nullptr);
  EXPECT_EQ(MQDoc_GetObject(document.handle(), -1), nullptr);
  EXPECT_EQ(MQDoc_GetCurrentObjectIndex(document.handle()), 1);

  EXPECT_EQ(MQDoc_GetObjectCount(nullptr), 0);
  EXPECT_EQ(MQDoc_GetObject(nullptr, 0), nullptr);
  EXPECT_EQ(MQDoc_GetCurrentObjectIndex(nullptr), 0);

  const EditOptions zero = {};
  // Compares the whole struct byte by byte, so a field that starts at anything but zero fails
  // here.
  EXPECT_EQ(memcmp(&document.options, &zero, sizeof(zero)), 0) << "options start at zero";
}

TEST(EmptyAnswers, AFaultyFaceCountAnswersTheSlotsPastTheRealOnesAsEmpty) {
  Object mesh;
  mesh.AddVertex({0, 0, 0});
  mesh.AddFace({0});
  // Overrides only the number MQObj_GetFaceCount answers; the object still holds one face. A
  // caller looping up to that number must get 0 points for slots 1 to 0x3FFFFFFF.
  mesh.reported_face_count = 0x40000000;
  EXPECT_EQ(MQObj_GetFaceCount(mesh.handle()), 0x40000000);
  EXPECT_EQ(MQObj_GetFacePointCount(mesh.handle(), 0), 1);
  EXPECT_EQ(MQObj_GetFacePointCount(mesh.handle(), 1), 0);
  EXPECT_EQ(MQObj_GetFacePointCount(mesh.handle(), 0x3FFFFFFF), 0);
}

TEST(EmptyAnswers, DeletingAFaceWhoseVerticesWereDroppedKeepsCountsSane) {
  Object broken;
  broken.AddVertex({0, 0, 0});
  broken.AddVertex({1, 0, 0});
  broken.AddFace({0, 1});
  // Vertex 1 goes, but face 0 remains and still names it.
  broken.TruncateVertices(1);
  broken.AddVertex({2, 0, 0});  // a new vertex 1 that the old face still names
  // Vertex 0 drops from 1 to 0. The new vertex 1 was never counted for this face, so its 0 must
  // stay 0 and not fall to -1.
  EXPECT_EQ(MQObj_DeleteFace(broken.handle(), 0, 1), 1);
  EXPECT_EQ(RefCounts(broken), (std::vector<int32_t>{0, 0}));
}

}  // namespace
