// Every kept OBJ input replayed through the OBJ fuzz target's check, without libFuzzer.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "kept_inputs.h"
#include "obj_input_check.h"

namespace fuzz {
namespace {

class ObjReplay : public ::testing::TestWithParam<const EmbeddedInput*> {};

TEST_P(ObjReplay, FailsCleanlyOrReadsASoundDocument) {
  const EmbeddedInput& input = *GetParam();
  EXPECT_EQ(CheckObjInput(input.data, input.size), "") << input.name;
}

INSTANTIATE_TEST_SUITE_P(Kept, ObjReplay, ::testing::ValuesIn(InputsOfKind("obj")), InputTestName);

TEST(KeptInputs, IncludeObjSeeds) { EXPECT_GE(InputsOfKind("obj").size(), 4u); }

}  // namespace
}  // namespace fuzz
