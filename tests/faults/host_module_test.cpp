// MQInit with host modules that lack a name: binding stops at the missing name, and the entries
// before it point into that module, which answers 0 to everything. Events then call no null
// entry and cut nothing, or, where the failed binding left the stand-in host's entries in
// place, cut as before; bound to the stand-in host again, the next gesture cuts.
#include <string>
#include <vector>

#include "fault_fixture.h"
#include "host/module.h"

namespace faults {
namespace {

struct ModuleCase {
  const char* name;
  std::vector<const char*> modules;  // bound in this order, each failing
  bool cuts;                         // whether the called entries still reach the stand-in host
};
void PrintTo(const ModuleCase& c, std::ostream* out) { *out << c.name; }

// Missing the first name changes only that entry, which the plug-in never calls; missing the
// last leaves the 139 before it in the stub.
const ModuleCase kModuleCases[] = {
    {"MissingTheLastName", {"stub_host_no_last"}, false},
    {"MissingTheFirstName", {"stub_host_no_first"}, true},
    {"MissingTheLastThenTheFirst", {"stub_host_no_last", "stub_host_no_first"}, false},
};

class HostModules : public FaultTest, public ::testing::WithParamInterface<ModuleCase> {};

TEST_P(HostModules, EventsCallNoNullEntryAndTheNextGestureCuts) {
  const ModuleCase& c = GetParam();
  for (const char* stem : c.modules) {
    // A host keeps its module loaded for as long as it runs, so this one is never released.
    ASSERT_NE(standin::OpenModule(standin::ModuleBesideExecutable(stem)), nullptr)
        << standin::ModuleBesideExecutable(stem);
    ASSERT_EQ(session().Init(standin::ModuleBesideExecutable(stem)), 0);
  }
  Send(100, [&] { session().Activate(document, kActivated); });
  Move(StripX(0), StripY(0));
  Draw();
  PressAndDragAcross();
  Draw();
  Release();
  EXPECT_EQ(FacesOf(kObjectA) > kStripCells, c.cuts);
  EXPECT_EQ(host().requests.empty(), !c.cuts);

  ASSERT_EQ(session().Init(standin::HostModulePath()), 1);
  const int32_t faces_before = FacesOf(kObjectA);
  CutAcrossBelow();
  EXPECT_GT(FacesOf(kObjectA), faces_before);
}

INSTANTIATE_TEST_SUITE_P(Faults, HostModules, ::testing::ValuesIn(kModuleCases),
                         [](const ::testing::TestParamInfo<ModuleCase>& test_info) {
                           return std::string(test_info.param.name);
                         });

}  // namespace
}  // namespace faults
