// The stand-in host answers an index it does not have as an empty slot, whatever the index: in a
// 32-bit process an index times the record size wraps past 2^32 (357913942 * 12 is 8 modulo
// 2^32), and a bounds test made in bytes would then let the read land inside the array.
#include <stdint.h>

#include "gtest/gtest.h"
#include "host/host_functions.h"
#include "host/object.h"

namespace faults {
namespace {

struct IndexCase {
  const char* name;
  int32_t index;
};
void PrintTo(const IndexCase& c, std::ostream* out) { *out << c.name; }

const IndexCase kIndexCases[] = {
    {"Negative", -1},
    {"WrapsTwelveByteRecords", 357913942},  // 12 * index = 2^32 + 8
    {"WrapsFourByteRecords", 1073741825},   // 4 * index = 2^32 + 4
    {"Largest", INT32_MAX},
};

class HostIndices : public ::testing::TestWithParam<IndexCase> {};

TEST_P(HostIndices, AnIndexPastTheEndIsAnEmptySlot) {
  // Two vertices and two faces, so that a wrapped index would land on a slot that is there.
  standin::Object object;
  object.AddVertex({1.0f, 2.0f, 3.0f});
  object.AddVertex({4.0f, 5.0f, 6.0f});
  object.AddFace({0, 1});
  object.AddFace({1, 0});
  ObjectRef handle = object.handle();
  const int32_t index = GetParam().index;

  Point3 position = {-7.0f, -7.0f, -7.0f};
  MQObj_GetVertex(handle, index, &position);
  EXPECT_EQ(position.x, -7.0f);
  EXPECT_EQ(position.y, -7.0f);
  EXPECT_EQ(position.z, -7.0f);
  EXPECT_EQ(MQObj_GetVertexRefCount(handle, index), 0);
  EXPECT_EQ(MQObj_GetFacePointCount(handle, index), 0);
  EXPECT_EQ(MQObj_GetFaceMaterial(handle, index), 0);
  int32_t points[4] = {-7, -7, -7, -7};
  MQObj_GetFacePointArray(handle, index, points);
  EXPECT_EQ(points[0], -7);
  EXPECT_EQ(MQObj_DeleteFace(handle, index, 1), 0);
  EXPECT_EQ(object.LiveFaceCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Faults, HostIndices, ::testing::ValuesIn(kIndexCases),
                         [](const ::testing::TestParamInfo<IndexCase>& test_info) {
                           return std::string(test_info.param.name);
                         });

}  // namespace
}  // namespace faults
