// The built plug-in module, loaded and looked up by name the way the host does.
#include <string.h>

#include <string>

#include "frame/host_interface.h"
#include "frame/system_modules.h"
#include "fresh_module.h"
#include "gtest/gtest.h"
#include "host/session.h"
#include "live_allocations.h"

namespace {

typedef void(MQ_CALL* GetPlugInIDFn)(uint32_t*, uint32_t*);
typedef const char*(MQ_CALL* StringFn)();
typedef int32_t(MQ_CALL* IntFn)();
typedef const char*(MQ_CALL* EnumFn)(int32_t);
typedef int32_t(MQ_CALL* FileFn)(int32_t, int32_t, int32_t);
typedef int32_t(MQ_CALL* ObjectFn)(int32_t, int32_t);
typedef uint32_t(MQ_CALL* VersionFn)(uint32_t);
typedef int32_t(MQ_CALL* OnEventFn)(DocumentRef, int32_t, void*);

template <typename Fn>
Fn Lookup(HMODULE module, const char* name) {
  FARPROC address = GetProcAddress(module, name);
  Fn function = nullptr;
  static_assert(sizeof(function) == sizeof(address), "function pointers alike");
  memcpy(&function, &address, sizeof(function));
  return function;
}

class PluginModule : public ::testing::Test {
 protected:
  // One load for the whole program: the object lives as long as the module.
  static void SetUpTestSuite() {
    module_ = LoadLibraryA(standin::ModuleBesideExecutable("kerfmark").c_str());
  }
  void SetUp() override {
    ASSERT_NE(module_, nullptr) << standin::ModuleBesideExecutable("kerfmark");
  }
  static HMODULE module_;
};
HMODULE PluginModule::module_ = nullptr;

const char* const kExports[] = {
    "MQGetPlugInID",  "MQGetPlugInName", "MQGetPlugInType", "MQEnumString", "MQEnumFileType",
    "MQEnumFileExt",  "MQImportFile",    "MQExportFile",    "MQCreate",     "MQModifyObject",
    "MQModifySelect", "MQCheckVersion",  "MQOnEvent",       "MQInit",
};

TEST_F(PluginModule, ExportsEveryEntryPointByItsPlainName) {
  for (const char* name : kExports) {
    SCOPED_TRACE(name);
    EXPECT_NE(GetProcAddress(module_, name), nullptr);
  }
  EXPECT_EQ(GetProcAddress(module_, "MQNoSuchEntry"), nullptr);
}

// The type query on a module that nothing has called yet creates the object, and the same
// object answers after. Other tests call the shared load first in some orders, so this one loads
// a copy of the module of its own. The object is the module's one allocation, so the program's
// allocator sees it made (where the module uses that allocator) by the first query and by no
// later one.
TEST(PluginModuleFresh, TypeQueryFirstCreatesTheObject) {
  const std::string copy = FreshModuleCopy();
  ASSERT_FALSE(copy.empty());
  HMODULE module = LoadLibraryA(copy.c_str());  // kept loaded, as the host keeps its plug-ins
  ASSERT_NE(module, nullptr) << copy;
  IntFn type = Lookup<IntFn>(module, "MQGetPlugInType");
  const fuzz::LiveAllocations before = fuzz::CurrentLiveAllocations();
  EXPECT_EQ(type(), kCommandPlugInType);
  const fuzz::LiveAllocations created = fuzz::CurrentLiveAllocations();
  EXPECT_EQ(type(), kCommandPlugInType);
  const fuzz::LiveAllocations after = fuzz::CurrentLiveAllocations();
  if (!fuzz::kModuleAllocationsCounted) GTEST_SKIP() << fuzz::kModuleAllocationsUncounted;
  EXPECT_EQ(created.nothrow_blocks - before.nothrow_blocks, 1) << "made by the first query";
  EXPECT_EQ(after.nothrow_blocks, created.nothrow_blocks) << "the same object answers after";
}

TEST_F(PluginModule, IdentityAnswers) {
  uint32_t product = 0, id = 0, product_again = 1, id_again = 1;
  Lookup<GetPlugInIDFn>(module_, "MQGetPlugInID")(&product, &id);
  Lookup<GetPlugInIDFn>(module_, "MQGetPlugInID")(&product_again, &id_again);
  EXPECT_EQ(product, product_again);
  EXPECT_EQ(id, id_again);
  EXPECT_NE(product, 0u);

  const std::string name = Lookup<StringFn>(module_, "MQGetPlugInName")();
  ASSERT_NE(name.find('\t'), std::string::npos);
  EXPECT_EQ(name.substr(0, name.find('\t')), "Kerfmark");
  EXPECT_GT(name.size(), name.find('\t') + 1) << "an attribution follows the tab";
}

TEST_F(PluginModule, StringEnumerationForACommandPlugin) {
  EnumFn enum_string = Lookup<EnumFn>(module_, "MQEnumString");
  ASSERT_NE(enum_string(0), nullptr);
  EXPECT_STREQ(enum_string(0), "Kerfmark");
  EXPECT_EQ(enum_string(1), nullptr);
  EXPECT_EQ(enum_string(-1), nullptr);
  EXPECT_EQ(Lookup<EnumFn>(module_, "MQEnumFileType")(0), nullptr);
  EXPECT_EQ(Lookup<EnumFn>(module_, "MQEnumFileExt")(0), nullptr);
}

TEST_F(PluginModule, FileAndObjectOperationsAnswerZero) {
  EXPECT_EQ(Lookup<FileFn>(module_, "MQImportFile")(1, 2, 3), 0);
  EXPECT_EQ(Lookup<FileFn>(module_, "MQExportFile")(1, 2, 3), 0);
  EXPECT_EQ(Lookup<ObjectFn>(module_, "MQCreate")(1, 2), 0);
  EXPECT_EQ(Lookup<ObjectFn>(module_, "MQModifyObject")(1, 2), 0);
  EXPECT_EQ(Lookup<ObjectFn>(module_, "MQModifySelect")(1, 2), 0);
}

TEST_F(PluginModule, VersionCheck) {
  VersionFn check = Lookup<VersionFn>(module_, "MQCheckVersion");
  const struct {
    uint32_t host;
    uint32_t answer;
  } cases[] = {{0u, 0u}, {9359u, 0u}, {9360u, 585u}, {9361u, 585u}, {4294967295u, 585u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(check(c.host), c.answer);
  }
}

TEST_F(PluginModule, EventOneAnswersOneAndUnknownEventsZero) {
  OnEventFn on_event = Lookup<OnEventFn>(module_, "MQOnEvent");
  KeyValue empty[] = {{nullptr, nullptr}};
  EXPECT_EQ(on_event(nullptr, 1, empty), 1);
  EXPECT_EQ(on_event(nullptr, 2, empty), 1);
  for (int32_t code : {0, 3, -1, 241, 131, 142}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(on_event(nullptr, code, empty), 0);
  }
}

TEST(StationPluginModule, MouseAndKeyEventsDoNotReachAStationPlugin) {
  HMODULE module = LoadLibraryA(standin::ModuleBesideExecutable("station_plugin").c_str());
  ASSERT_NE(module, nullptr);
  OnEventFn on_event = Lookup<OnEventFn>(module, "MQOnEvent");
  int32_t buttons = 0x3F;
  KeyValue list[] = {{"button_state", &buttons}, {nullptr, nullptr}};
  EXPECT_EQ(on_event(nullptr, 1, list), 77) << "the object itself is alive";
  for (int32_t code : {120, 121, 122, 125, 129, 130, 140, 141}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(on_event(nullptr, code, list), 0);
  }
  // A station: the display string is its EnumString, which it leaves empty.
  EXPECT_EQ(Lookup<EnumFn>(module, "MQEnumString")(0), nullptr);
  // Kept loaded, as the host keeps its plug-ins: the plug-in object lives until the process ends.
}

}  // namespace
