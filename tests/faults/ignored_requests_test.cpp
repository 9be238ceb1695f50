// The host answers some requests with nothing: no drawing object (200), no edit options (500),
// no cursor (502), or nothing at all. The plug-in goes on with what a missing answer means: no
// guide, every option 0, a null cursor; and once the host answers again, the next gesture cuts.
#include <set>

#include "fault_fixture.h"

namespace faults {
namespace {

struct IgnoredCase {
  const char* name;
  std::set<int32_t> ignored;
};
void PrintTo(const IgnoredCase& c, std::ostream* out) { *out << c.name; }

const IgnoredCase kIgnoredCases[] = {
    {"NoDrawingObject", {200}},
    {"NoEditOptions", {500}},
    {"NoCursor", {502}},
    {"NothingAtAll", {200, 301, 400, 401, 500, 502, 603}},
};

// Host calls naming a null object or scene.
int CallsOnNullHandles(const standin::HostState& host) {
  int count = 0;
  for (const standin::LoggedCall& call : host.calls) {
    count += call.handle == nullptr && call.call != standin::HostCall::kSendMessage ? 1 : 0;
  }
  return count;
}

class IgnoredRequests : public FaultTest, public ::testing::WithParamInterface<IgnoredCase> {};

TEST_P(IgnoredRequests, GestureGoesOnAndTheNextOneCuts) {
  const IgnoredCase& c = GetParam();
  const bool options_ignored = c.ignored.count(500) != 0;
  document.options.cur_obj_only = 1;  // when the options arrive: A, the current object, only
  host().ignored_requests = c.ignored;

  Send(100, [&] { session().Activate(document, kActivated); });
  Move(StripX(7), StripY(7));
  Draw();
  EXPECT_EQ(CallsOnNullHandles(host()), 0);
  PressAndDragAcross();
  Draw();
  EXPECT_EQ(CallsOnNullHandles(host()), 0);
  EXPECT_EQ(host().guides.empty(), c.ignored.count(200) != 0);
  Release();

  // The cursor request unanswered, the plug-in applies a null cursor.
  if (c.ignored.count(603) == 0) {
    ASSERT_EQ(host().applied_cursors.size(), 1u);
    EXPECT_EQ(host().applied_cursors[0],
              c.ignored.count(502) ? nullptr : standin::HostState::CursorFor(3));
  }
  EXPECT_GT(FacesOf(kObjectA), kStripCells);
  // Options the host did not send read as 0: cur_obj_only is off and B is cut too.
  EXPECT_EQ(FacesOf(kObjectB) > kStripCells, options_ignored);

  host().ignored_requests.clear();
  const int32_t faces_before = FacesOf(kObjectA);
  CutAcrossBelow();
  EXPECT_GT(FacesOf(kObjectA), faces_before);
}

INSTANTIATE_TEST_SUITE_P(Faults, IgnoredRequests, ::testing::ValuesIn(kIgnoredCases),
                         [](const ::testing::TestParamInfo<IgnoredCase>& test_info) {
                           return std::string(test_info.param.name);
                         });

}  // namespace
}  // namespace faults
