// MQInit against host modules that lack names, and the module services beneath it.
#include <string.h>

#include <string>

#include "frame/exports.h"
#include "frame/host_api.h"
#include "frame/system_modules.h"
#include "gtest/gtest.h"
#include "host/host_state.h"
#include "host/session.h"

namespace {

constexpr int kEntries = kHostFunctionCount;

// Reads the table as an array of pointer-sized entries, so that a loop can reach them by index.
// Copying the bytes avoids a cast between function and object pointers.
void* Entry(int index) {
  void* value;
  memcpy(&value, reinterpret_cast<char*>(&g_host) + index * sizeof(void*), sizeof(value));
  return value;
}

// A recognisable value in every entry, to see which ones MQInit writes.
void FillWithSentinels() {
  for (int i = 0; i < kEntries; ++i) {
    // Entry 0 gets 0x100 and entry 139 gets 0x18b: none is null and no two are equal. They are not
    // addresses of functions, so an entry still holding one must not be called.
    void* sentinel = reinterpret_cast<void*>(static_cast<uintptr_t>(0x100 + i));
    memcpy(reinterpret_cast<char*>(&g_host) + i * sizeof(void*), &sentinel, sizeof(sentinel));
  }
}

// True only while the entry holds its own sentinel; null, a bound address or another entry's
// sentinel all count as a change.
bool IsSentinel(int index) {
  return Entry(index) == reinterpret_cast<void*>(static_cast<uintptr_t>(0x100 + index));
}

class Binding : public ::testing::Test {
 protected:
  // The table is global, so sentinels or module addresses left in it would carry over into the
  // next test.
  void TearDown() override { memset(&g_host, 0, sizeof(g_host)); }
};

TEST_F(Binding, ModuleLackingTheFirstNameChangesNothingElse) {
  FillWithSentinels();
  EXPECT_EQ(MQInit(standin::ModuleBesideExecutable("stub_host_no_first").c_str()), 0);
  // The failed lookup is itself stored, as null, before binding stops. Entry 0 therefore loses its
  // sentinel while those after it keep theirs.
  EXPECT_EQ(Entry(0), nullptr);
  for (int i = 1; i < kEntries; ++i) EXPECT_TRUE(IsSentinel(i)) << "entry " << i;
}

TEST_F(Binding, ModuleLackingTheLastNameBindsAllBeforeIt) {
  FillWithSentinels();
  EXPECT_EQ(MQInit(standin::ModuleBesideExecutable("stub_host_no_last").c_str()), 0);
  for (int i = 0; i < kEntries - 1; ++i) {
    EXPECT_NE(Entry(i), nullptr) << "entry " << i;
    EXPECT_FALSE(IsSentinel(i)) << "entry " << i;
  }
  EXPECT_EQ(Entry(kEntries - 1), nullptr);
  // The same entry by member name, which confirms that the index arithmetic in Entry ends on the
  // table's last member.
  EXPECT_EQ(g_host.MQXmlElem_Value, nullptr);
}

TEST_F(Binding, CompleteModuleBindsEveryNameAgainOnASecondCall) {
  const std::string path = standin::ModuleBesideExecutable("stub_host_all");
  ASSERT_EQ(MQInit(path.c_str()), 1);
  HostApi first = g_host;
  for (int i = 0; i < kEntries; ++i) EXPECT_NE(Entry(i), nullptr) << "entry " << i;
  // Wiping the first result makes the second call prove itself: if it returned 1 without binding
  // again, the sentinels would remain and the comparison below would fail.
  FillWithSentinels();
  ASSERT_EQ(MQInit(path.c_str()), 1);
  EXPECT_EQ(memcmp(&first, &g_host, sizeof(g_host)), 0);
  EXPECT_TRUE(HostReady());
}

TEST_F(Binding, EntriesAreBoundByNameInLookupOrder) {
  const std::string path = standin::ModuleBesideExecutable("stub_host_all");
  ASSERT_EQ(MQInit(path.c_str()), 1);
  // The expected addresses come from a separate lookup, and they match only if this handle refers
  // to the same loaded module that MQInit bound from.
  HMODULE module = LoadLibraryA(path.c_str());
  ASSERT_NE(module, nullptr);
  // Samples include both ends of the table, so a name added, dropped or moved between them shifts
  // a later index and shows up here.
  const struct {
    int index;
    const char* name;
  } named[] = {{0, "MQ_GetWindowHandle"},    {10, "MQ_SendMessage"},  {11, "MQDoc_GetObjectCount"},
               {46, "MQScene_InitSize"},     {51, "MQObj_Delete"},    {111, "MQMat_Delete"},
               {138, "MQMatrix_FloatValue"}, {139, "MQXmlElem_Value"}};
  for (const auto& n : named) {
    SCOPED_TRACE(n.name);
    FARPROC address = GetProcAddress(module, n.name);
    void* expected;
    memcpy(&expected, &address, sizeof(expected));
    EXPECT_EQ(Entry(n.index), expected);
  }
  FreeLibrary(module);
}

TEST_F(Binding, UnloadablePathBindsNothing) {
  FillWithSentinels();
  EXPECT_EQ(MQInit(standin::ModuleBesideExecutable("no_such_module").c_str()), 0);
  // Unlike a missing name, a module that cannot be loaded leaves even entry 0 as it was, so an
  // earlier binding would survive such a call.
  for (int i = 0; i < kEntries; ++i) EXPECT_TRUE(IsSentinel(i)) << "entry " << i;
}

TEST_F(Binding, HostReadyNeedsEveryCalledFunction) {
  ASSERT_EQ(MQInit(standin::ModuleBesideExecutable("stub_host_all").c_str()), 1);
  EXPECT_TRUE(HostReady());
  g_host.MQScene_GetVisibleFace = nullptr;
  EXPECT_FALSE(HostReady());
  // Binding again restores the entry cleared above, so the null set next is the only one HostReady
  // can meet.
  ASSERT_EQ(MQInit(standin::ModuleBesideExecutable("stub_host_all").c_str()), 1);
  g_host.MQ_GetWindowHandle = nullptr;  // bound but never called
  EXPECT_TRUE(HostReady());
}

TEST(ModuleServices, LoadLookUpAndRelease) {
  EXPECT_EQ(LoadLibraryA(standin::ModuleBesideExecutable("no_such_module").c_str()), nullptr);
  HMODULE module = LoadLibraryA(standin::ModuleBesideExecutable("stub_host_all").c_str());
  ASSERT_NE(module, nullptr);
  EXPECT_NE(GetProcAddress(module, "MQObj_GetVertex"), nullptr);
  EXPECT_EQ(GetProcAddress(module, "MQObj_NoSuchName"), nullptr);
  // FreeLibrary reports success as any nonzero value, hence no comparison with 1.
  EXPECT_NE(FreeLibrary(module), 0);
}

// Events without a bound host see this table: every called entry answers nothing and writes
// nothing, the others stay as they were, and the whole table comes back afterwards.
TEST_F(Binding, SilentHostAnswersNothingAndPutsTheTableBack) {
  FillWithSentinels();
  const HostApi before = g_host;
  {
    // The object's lifetime is the span of the replacement: its destructor restores the table at
    // the closing brace, so the comparison with the copy has to come after the block.
    const SilentHost silent;
    EXPECT_TRUE(HostReady());
    EXPECT_TRUE(IsSentinel(0)) << "an entry the plug-in never calls";
    EXPECT_EQ(g_host.MQDoc_GetObjectCount(nullptr), 0);
    EXPECT_EQ(g_host.MQDoc_GetObject(nullptr, 0), nullptr);
    EXPECT_EQ(g_host.MQ_SendMessage(kRequestEditOptions, nullptr), 0);
    // Output arguments start from known nonzero values, because a function that wrote zeros would
    // otherwise look the same as one that wrote nothing.
    Point3 vertex = {1.0f, 2.0f, 3.0f};
    g_host.MQObj_GetVertex(nullptr, 0, &vertex);
    EXPECT_EQ(vertex.x, 1.0f);
    float values[6] = {7.0f, 7.0f, 7.0f, 7.0f, 7.0f, 7.0f};
    g_host.MQScene_FloatValue(nullptr, kSceneProject, values);
    EXPECT_EQ(values[3], 7.0f);
  }
  EXPECT_EQ(memcmp(&before, &g_host, sizeof(g_host)), 0);
}

}  // namespace
