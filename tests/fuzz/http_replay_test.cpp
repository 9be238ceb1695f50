// Every kept input of the view server's fuzz target replayed through its check, without
// libFuzzer.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "http_input_check.h"
#include "kept_inputs.h"

namespace fuzz {
namespace {

class HttpReplay : public ::testing::TestWithParam<const EmbeddedInput*> {};

TEST_P(HttpReplay, IsFramedAndAnsweredSoundly) {
  const EmbeddedInput& input = *GetParam();
  EXPECT_EQ(CheckHttpInput(input.data, input.size), "") << input.name;
}

INSTANTIATE_TEST_SUITE_P(Kept, HttpReplay, ::testing::ValuesIn(InputsOfKind("http")),
                         InputTestName);

}  // namespace
}  // namespace fuzz
