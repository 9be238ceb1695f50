#include "cut_fixture.h"

#include <ostream>
#include <sstream>

#include "frame/host_api.h"

#if defined(__SANITIZE_ADDRESS__)
// A table too large for the process must come back as a null block, as from a plain allocator,
// not end the run.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif

namespace cut_test {

namespace {

// Registered during static initialisation, and owned by GoogleTest from then on. A failed ASSERT
// in its SetUp keeps the tests from running against an unbound host.
class HostEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_EQ(BindHostApi(standin::HostModulePath().c_str()), 1) << "stand-in host not bound";
  }
};

::testing::Environment* const kHostEnvironment =
    ::testing::AddGlobalTestEnvironment(new HostEnvironment);

}  // namespace

bool FaceData::operator==(const FaceData& other) const {
  if (points != other.points || colors != other.colors || material != other.material) return false;
  if (uvs.size() != other.uvs.size()) return false;
  for (size_t i = 0; i < uvs.size(); ++i) {
    // Comparing bits tells 0.0 from -0.0 and lets a NaN equal itself, which == on floats would
    // not.
    if (Bits(uvs[i].u) != Bits(other.uvs[i].u) || Bits(uvs[i].v) != Bits(other.uvs[i].v)) {
      return false;
    }
  }
  return true;
}

std::ostream& operator<<(std::ostream& out, const FaceData& face) {
  out << "(";
  for (size_t i = 0; i < face.points.size(); ++i) {
    out << (i ? " " : "") << face.points[i] << "[" << face.uvs[i].u << "," << face.uvs[i].v << " #"
        << std::hex << face.colors[i] << std::dec << "]";
  }
  return out << " m" << face.material << ")";
}

FaceData ReadFace(const standin::Object& object, int32_t face) {
  FaceData data;
  data.points = object.FacePoints(face);
  for (int32_t k = 0; k < static_cast<int32_t>(data.points.size()); ++k) {
    data.uvs.push_back(object.FaceCoordinate(face, k));
    data.colors.push_back(object.FaceColor(face, k));
  }
  data.material = object.FaceMaterial(face);
  return data;
}

std::vector<FaceData> ReadFaces(const standin::Object& object) {
  std::vector<FaceData> faces;
  // Faces without points are kept, so entry f is always face f.
  for (int32_t f = 0; f < object.FaceCount(); ++f) faces.push_back(ReadFace(object, f));
  return faces;
}

int32_t AddTaggedFace(standin::Object* object, std::vector<int32_t> points, int32_t material) {
  std::vector<Coord2> uvs;
  std::vector<uint32_t> colors;
  for (size_t k = 0; k < points.size(); ++k) {
    // Eighths are exact in binary, so the uvs survive a bitwise comparison. Corner 2 of material 3
    // gets uv (0.25, 0.375) and colour 0xA3303030.
    uvs.push_back(Coord2{static_cast<float>(k) / 8.0f, static_cast<float>(material) / 8.0f});
    const uint32_t tag = static_cast<uint32_t>(k + 1) * 0x10u;
    colors.push_back(((0xA0u + static_cast<uint32_t>(material)) << 24) | tag << 16 | tag << 8 |
                     tag);
  }
  return object->AddFace(static_cast<int32_t>(points.size()), points.data(), material, uvs.data(),
                         colors.data());
}

std::string Describe(const standin::LoggedCall& call) {
  std::ostringstream out;
  out << standin::HostCallName(call.call) << " " << call.a << " " << call.b << " " << call.c
      << " -> " << call.result;
  return out.str();
}

std::vector<std::string> DescribeLog() {
  std::vector<std::string> lines;
  for (const standin::LoggedCall& call : standin::TheHost().calls) lines.push_back(Describe(call));
  return lines;
}

std::vector<std::string> LoggedNames() {
  std::vector<std::string> names;
  for (const standin::LoggedCall& call : standin::TheHost().calls) {
    names.push_back(standin::HostCallName(call.call));
  }
  return names;
}

// A fixture that overrides SetUp has to call this one first, as the reset would otherwise not
// happen before its test.
void CutTest::SetUp() { standin::TheHost().Reset(); }
void CutTest::TearDown() { standin::TheHost().Reset(); }

}  // namespace cut_test
