// Every kept .mqo input replayed through the .mqo fuzz target's check, without libFuzzer.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "kept_inputs.h"
#include "mqo_input_check.h"

namespace fuzz {
namespace {

class MqoReplay : public ::testing::TestWithParam<const EmbeddedInput*> {};

TEST_P(MqoReplay, FailsCleanlyOrReadsASoundDocument) {
  const EmbeddedInput& input = *GetParam();
  EXPECT_EQ(CheckMqoInput(input.data, input.size), "") << input.name;
}

INSTANTIATE_TEST_SUITE_P(Kept, MqoReplay, ::testing::ValuesIn(InputsOfKind("mqo")), InputTestName);

TEST(KeptInputs, IncludeMqoSeeds) { EXPECT_GE(InputsOfKind("mqo").size(), 3u); }

}  // namespace
}  // namespace fuzz
