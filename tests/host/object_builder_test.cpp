// Objects filled in bulk: what the host functions then answer must be what AddFace would have
// given, reference counts included.
#include "host/object_builder.h"

#include <stdint.h>

#include <limits>
#include <thread>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "host/host_functions.h"
#include "host/object.h"

namespace {

using standin::Object;
using standin::ObjectBuilder;

std::vector<int32_t> RefCounts(Object& object) {
  std::vector<int32_t> counts;
  for (int32_t v = 0; v < MQObj_GetVertexCount(object.handle()); ++v) {
    counts.push_back(MQObj_GetVertexRefCount(object.handle(), v));
  }
  return counts;
}

// The same mesh twice, once face by face and once through the builder:
//
//   3---2---5
//   | 0 | 1 |     face 0: quad 0 1 2 3 (uvs, colours);  face 1: triangle 1 4 5;  face 2: point 5
//   0---1---4
struct Fixture {
  std::vector<Point3> positions{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}};
  std::vector<std::vector<int32_t>> faces{{0, 1, 2, 3}, {1, 4, 5}, {5}};
  Coord2 Uv(int32_t vertex) const { return {0.5f * vertex, 0.25f}; }
  uint32_t Color(int32_t vertex) const { return 0xFF000000u | static_cast<uint32_t>(vertex); }
};

void ExpectSameMesh(Object& expected, Object& built) {
  ASSERT_EQ(MQObj_GetVertexCount(built.handle()), MQObj_GetVertexCount(expected.handle()));
  EXPECT_EQ(RefCounts(built), RefCounts(expected));
  ASSERT_EQ(built.FaceCount(), expected.FaceCount());
  for (int32_t f = 0; f < expected.FaceCount(); ++f) {
    SCOPED_TRACE(f);
    EXPECT_EQ(built.FacePoints(f), expected.FacePoints(f));
    EXPECT_EQ(built.FaceMaterial(f), expected.FaceMaterial(f));
    for (int32_t c = 0; c < expected.FacePointCount(f); ++c) {
      EXPECT_EQ(built.FaceColor(f, c), expected.FaceColor(f, c));
      EXPECT_EQ(built.FaceCoordinate(f, c).u, expected.FaceCoordinate(f, c).u);
    }
  }
}

TEST(ObjectBuilder, WritesWhatAddFaceWouldStore) {
  const Fixture mesh;
  Object expected;
  for (Point3 p : mesh.positions) expected.AddVertex(p);
  for (const std::vector<int32_t>& face : mesh.faces) {
    std::vector<Coord2> uvs;
    std::vector<uint32_t> colors;
    for (int32_t v : face) uvs.push_back(mesh.Uv(v)), colors.push_back(mesh.Color(v));
    expected.AddFace(static_cast<int32_t>(face.size()), face.data(), 7, uvs.data(), colors.data());
  }
  std::vector<int32_t> all_corners;
  for (const std::vector<int32_t>& face : mesh.faces) {
    all_corners.insert(all_corners.end(), face.begin(), face.end());
  }
  // Appended vertex by vertex into fresh storage, taken whole with the corner list reused, and
  // taken whole with the faces written in two ranges on two threads, the later range first.
  for (int way = 0; way < 3; ++way) {
    const bool take = way > 0, ranges = way == 2;
    SCOPED_TRACE(way);
    Object built;
    ObjectBuilder builder(built);
    builder.Reserve(16, 16, 16);
    standin::UninitVector<int32_t> corners(all_corners.begin(), all_corners.end());
    const int32_t* read_from = corners.data();
    if (take) {
      builder.TakeVertices(std::vector<Point3>(mesh.positions));
      ASSERT_TRUE(builder.OpenFaces(mesh.faces.size(), std::move(corners)));
    } else {
      ASSERT_TRUE(builder.AppendVertices(mesh.positions.data(), mesh.positions.size()));
      ASSERT_TRUE(builder.OpenFaces(mesh.faces.size(), all_corners.size()));
    }
    auto write = [&](auto& writer, size_t first_face, size_t end_face) {
      const int32_t* from = read_from;
      for (size_t f = 0; f < first_face; ++f) from += mesh.faces[f].size();
      for (size_t f = first_face; f < end_face; ++f) {
        writer.AppendFace(static_cast<int32_t>(mesh.faces[f].size()), 7);
        for (size_t c = 0; c < mesh.faces[f].size(); ++c, ++from) {
          writer.AppendCorner(*from, mesh.Uv(*from), mesh.Color(*from));
        }
      }
    };
    if (ranges) {
      std::thread later([&] {
        ObjectBuilder::RangeWriter writer = builder.WriterAt(1, mesh.faces[0].size());
        write(writer, 1, mesh.faces.size());
      });
      later.join();
      ObjectBuilder::RangeWriter writer = builder.WriterAt(0, 0);
      write(writer, 0, 1);
      builder.WrittenInRanges();
    } else {
      write(builder, 0, mesh.faces.size());
    }
    builder.Finish();
    ExpectSameMesh(expected, built);
    // Faces added afterwards keep the counts in step, and so does deleting one.
    const int32_t line[] = {3, 4};
    ASSERT_EQ(built.AddFace(2, line), 3);
    ASSERT_TRUE(built.DeleteFace(0));
    EXPECT_EQ(RefCounts(built), (std::vector<int32_t>{0, 1, 0, 1, 2, 2}));
  }
}

TEST(ObjectBuilder, AppendsAfterWhatTheObjectHolds) {
  Object object;
  for (int i = 0; i < 3; ++i) object.AddVertex({static_cast<float>(i), 0, 0});
  object.AddFace({0, 1, 2});
  ObjectBuilder builder(object);
  EXPECT_EQ(builder.AppendVertex({5, 5, 5}), 3);
  ASSERT_TRUE(builder.OpenFaces(1, 2));
  builder.AppendFace(2, 0);
  builder.AppendCorner(2, {0, 0}, 0xFFFFFFFFu);
  builder.AppendCorner(3, {0, 0}, 0xFFFFFFFFu);
  builder.Finish();
  EXPECT_EQ(object.FacePoints(0), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(object.FacePoints(1), (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(RefCounts(object), (std::vector<int32_t>{1, 1, 2, 1}));
}

TEST(ObjectBuilder, ReplacedVerticesAreCountedFromTheFaces) {
  // 0 1 2 3 4 with face 0 = 0 1 4 and face 1 = 1 2 4 deleted; 3 goes, 4 becomes 3.
  Object object;
  for (int i = 0; i < 5; ++i) object.AddVertex({static_cast<float>(i), 0, 0});
  object.AddFace({0, 1, 4});
  object.AddFace({1, 2, 4});
  object.DeleteFace(1);
  object.corner_vertices[2] = 3;
  ObjectBuilder builder(object);
  builder.ReplaceVertices({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {4, 0, 0}});
  builder.Finish();
  EXPECT_EQ(RefCounts(object), (std::vector<int32_t>{1, 1, 0, 1}));
}

// One past each limit, counting what the object holds; every count fits a 32-bit size_t too.
TEST(ObjectBuilder, RoomPastTheHostsLimitsIsRefused) {
  Object object;
  for (float x : {0.0f, 1.0f, 2.0f}) object.AddVertex({x, 0, 0});
  object.AddFace({0, 1, 2});
  ObjectBuilder builder(object);
  const size_t too_many_faces = size_t{INT32_MAX};         // with the one there: 2^31
  const size_t too_many_corners = size_t{UINT32_MAX} - 2;  // with the three there: 2^32
  EXPECT_FALSE(builder.OpenFaces(too_many_faces, 1));
  EXPECT_FALSE(builder.OpenFaces(1, too_many_corners));
  builder.Finish();
  EXPECT_EQ(object.FaceCount(), 1);
  EXPECT_EQ(object.corner_vertices.size(), 3u);
}

}  // namespace
