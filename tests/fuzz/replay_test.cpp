// Every kept event input (seed corpus and regressions) replayed through the fuzz target's
// decoder and checks, without libFuzzer, in every build: a fault the fuzzer found stays fixed,
// the Win32 DLL included.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "kept_inputs.h"
#include "scenario_decoder.h"
#include "scenario_player.h"

namespace fuzz {
namespace {

class EventReplay : public ::testing::TestWithParam<const EmbeddedInput*> {};

TEST_P(EventReplay, KeepsEveryCheckAfterEveryEvent) {
  std::string error;
  standin::Session* session = KeptPluginSession(&error);
  ASSERT_NE(session, nullptr) << error;
  const EmbeddedInput& input = *GetParam();
  Scenario scenario = DecodeScenario(input.data, input.size);
  ScenarioPlayer player(*session);
  EXPECT_EQ(player.Play(scenario), "") << input.name;
}

INSTANTIATE_TEST_SUITE_P(Kept, EventReplay, ::testing::ValuesIn(InputsOfKind("events")),
                         InputTestName);

// A replay that finds nothing to replay, or never cuts, proves nothing.
TEST(KeptInputs, EventSeedsCutFaces) {
  std::string error;
  standin::Session* session = KeptPluginSession(&error);
  ASSERT_NE(session, nullptr) << error;
  const std::vector<const EmbeddedInput*> inputs = InputsOfKind("events");
  EXPECT_GE(inputs.size(), 8u);
  ScenarioPlayer player(*session);
  for (const EmbeddedInput* input : inputs) {
    Scenario scenario = DecodeScenario(input->data, input->size);
    player.Play(scenario);
  }
  EXPECT_GE(player.tally().edit_notices, 8);
  EXPECT_GE(player.tally().faces_deleted, 12);
}

}  // namespace
}  // namespace fuzz
