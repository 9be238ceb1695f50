// The dispatcher, linked with a recording plug-in: which operation each event reaches, with
// which arguments, and what goes back to the host.
#include <new>
#include <string>
#include <vector>

#include "frame/event_arguments.h"
#include "frame/exports.h"
#include "frame/plugin_classes.h"
#include "gtest/gtest.h"

namespace {

// A field with no matching argument keeps its default, so a null scene may mean that the operation
// takes none or that a null one was passed.
struct Call {
  std::string operation;
  DocumentRef document = nullptr;
  SceneRef scene = nullptr;
  std::vector<int32_t> ints;          // integer arguments in order
  std::vector<const void*> pointers;  // pass-through pointers in order
  MouseState mouse = {};
};

// Each event operation appends one Call through Record, and those with a result answer `result`.
// The class derives from the command class because mouse and key events do not reach a plain
// station plug-in.
class RecordingPlugin : public MQCommandPlugin {
 public:
  std::vector<Call> calls;
  // 42 differs from the fixed answers 0 and 1, so a test can tell a result that was passed on from
  // one the dispatcher supplies itself.
  int32_t result = 42;  // what every operation with a result answers
  // HandleEvent202 stores this in the save record it is given, which lets a test choose what the
  // dispatcher finds there afterwards.
  int32_t save_uid_to_set = 0;

  void GetPlugInID(uint32_t* product, uint32_t* id) override { *product = 1, *id = 2; }
  const char* GetPlugInName() override { return "Recording"; }
  int32_t GetPlugInType() override { return kCommandPlugInType; }

  int32_t HandleEvent1() override { return Record("HandleEvent1"); }
  void HandleEvent2() override { Record("HandleEvent2"); }
  int32_t HandleActivate(DocumentRef d, int32_t state) override {
    return Record("HandleActivate", d, nullptr, {state});
  }
  int32_t HandleEvent101(DocumentRef d) override { return Record("HandleEvent101", d); }
  void HandleEvent102(DocumentRef d, int32_t v) override {
    Record("HandleEvent102", d, nullptr, {v});
  }
  int32_t HandleMessage(DocumentRef d, int32_t p, int32_t i, void* desc, void* msg) override {
    return Record("HandleMessage", d, nullptr, {p, i}, {desc, msg});
  }
  void HandleDraw(DocumentRef d, SceneRef s, int32_t w, int32_t h) override {
    Record("HandleDraw", d, s, {w, h});
  }
  // The record is read during the call, so e must not be null. The file pointer is kept first and
  // xml_elem second, the order in which the tests compare them.
  void HandleDocumentOpened(DocumentRef d, const void* file, ElementRecord* e) override {
    Record("HandleDocumentOpened", d, nullptr, {}, {file, e->xml_elem});
  }
  void HandleEvent201(DocumentRef d) override { Record("HandleEvent201", d); }
  void HandleEvent202(DocumentRef d, const void* file, ElementSaveRecord* e) override {
    // Recorded before the next line overwrites save_uid, so ints holds the value the dispatcher
    // passed in, not the one set here.
    Record("HandleEvent202", d, nullptr, {e->save_uid}, {file, e->xml_elem});
    e->save_uid = save_uid_to_set;
  }
  int32_t HandleEvent210(DocumentRef d, int32_t s) override {
    return Record("HandleEvent210", d, nullptr, {s});
  }
  int32_t HandleEvent211(DocumentRef d, int32_t s) override {
    return Record("HandleEvent211", d, nullptr, {s});
  }
  void HandleEvent212(DocumentRef d, int32_t s, int32_t z) override {
    Record("HandleEvent212", d, nullptr, {s, z});
  }
  void HandleEvent220(DocumentRef d) override { Record("HandleEvent220", d); }
  void HandleEvent221(DocumentRef d) override { Record("HandleEvent221", d); }
  void HandleEvent222(DocumentRef d) override { Record("HandleEvent222", d); }
  void HandleEvent230(DocumentRef d) override { Record("HandleEvent230", d); }
  void HandleEvent231(DocumentRef d) override { Record("HandleEvent231", d); }
  void HandleEvent240(DocumentRef d, SceneRef s) override { Record("HandleEvent240", d, s); }

// Record has to run first, because calls.back() must be the call it has just appended. The mouse
// state is copied by value so that it can be checked after the event has returned. The recorded
// name is made from the method's own name, so the two cannot drift apart.
#define KM_MOUSE_OPERATION(name)                                    \
  int32_t name(DocumentRef d, SceneRef s, MouseState* m) override { \
    int32_t r = Record(#name, d, s);                                \
    calls.back().mouse = *m;                                        \
    return r;                                                       \
  }
  KM_MOUSE_OPERATION(HandleLeftPress)
  KM_MOUSE_OPERATION(HandleLeftDrag)
  KM_MOUSE_OPERATION(HandleLeftRelease)
  KM_MOUSE_OPERATION(HandleMouseEvent123)
  KM_MOUSE_OPERATION(HandleMouseEvent124)
  KM_MOUSE_OPERATION(HandleMouseEvent125)
  KM_MOUSE_OPERATION(HandleMouseEvent126)
  KM_MOUSE_OPERATION(HandleMouseEvent127)
  KM_MOUSE_OPERATION(HandleMouseEvent128)
  KM_MOUSE_OPERATION(HandlePointerMove)
  KM_MOUSE_OPERATION(HandleMouseEvent130)
#undef KM_MOUSE_OPERATION
  int32_t HandleKeyEvent140(DocumentRef d, SceneRef s, int32_t key, MouseState* m) override {
    // The key goes into ints like other integer arguments, while the mouse state is copied into
    // the entry that Record has just added.
    int32_t r = Record("HandleKeyEvent140", d, s, {key});
    calls.back().mouse = *m;
    return r;
  }
  int32_t HandleKeyEvent141(DocumentRef d, SceneRef s, int32_t key, MouseState* m) override {
    int32_t r = Record("HandleKeyEvent141", d, s, {key});
    calls.back().mouse = *m;
    return r;
  }

 private:
  // Appends exactly one entry per call, which lets the tests count entries to count operations.
  // Arguments left out are stored as null or empty. The void operations discard the returned
  // value.
  int32_t Record(const char* operation, DocumentRef d = nullptr, SceneRef s = nullptr,
                 std::vector<int32_t> ints = {}, std::vector<const void*> pointers = {}) {
    Call call;
    call.operation = operation;
    call.document = d;
    call.scene = s;
    call.ints = std::move(ints);
    call.pointers = std::move(pointers);
    calls.push_back(call);
    return result;
  }
};

// Points to the plug-in object as its concrete type, so that tests can reach its recording fields.
// It is null until CreatePluginObject has run, and nothing here deletes the object.
RecordingPlugin* g_recorder = nullptr;

}  // namespace

// Stands outside the unnamed namespace because it needs external linkage for the dispatcher to
// link against it. If the allocation fails it returns null, and g_recorder is then null too, which
// SetUp reports.
MQStationPlugin* CreatePluginObject() {
  g_recorder = new (std::nothrow) RecordingPlugin();
  return g_recorder;
}

namespace {

// Made-up addresses that are only stored and compared, never dereferenced here. They differ from
// each other, so a document passed as a scene would show.
DocumentRef const kDocument = reinterpret_cast<DocumentRef>(0x1234);
SceneRef const kScene = reinterpret_cast<SceneRef>(0x5678);

// The tests share one plug-in object, so SetUp puts its recorded calls and chosen answers back to
// their starting values before each test.
class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    // Called for its side effect: g_recorder is set only when the plug-in object is created, and
    // the lines below use it.
    ThePlugin();
    ASSERT_NE(g_recorder, nullptr);
    g_recorder->calls.clear();
    g_recorder->result = 42;
    g_recorder->save_uid_to_set = 0;
  }
  // Returns the last call, or an empty one when there is none, so that the caller's checks fail
  // instead of reading past the vector. A size other than 1 is a failure but does not stop the
  // test. The reference is good only until calls is cleared or grows.
  const Call& Only() {
    EXPECT_EQ(g_recorder->calls.size(), 1u);
    static Call none;
    return g_recorder->calls.empty() ? none : g_recorder->calls.back();
  }
};

TEST_F(Dispatch, FindEventArgumentTakesTheFirstExactKey) {
  int32_t a = 1, b = 2;
  // "scene" stands first with &a and third with &b, so the lookup must give &a. "Scene" is a
  // different key. "width" is present with a null value, which gives the same answer as a missing
  // key.
  KeyValue list[] = {
      {"scene", &a}, {"Scene", &b}, {"scene", &b}, {"width", nullptr}, {nullptr, nullptr}};
  EXPECT_EQ(FindEventArgument("scene", list), &a);
  EXPECT_EQ(FindEventArgument("Scene", list), &b);
  EXPECT_EQ(FindEventArgument("SCENE", list), nullptr);
  EXPECT_EQ(FindEventArgument("width", list), nullptr);
  EXPECT_EQ(FindEventArgument("scene", nullptr), nullptr);
  // The entry with the null key ends the list, so the "scene" behind it must not be found.
  KeyValue after_end[] = {{nullptr, nullptr}, {"scene", &a}};
  EXPECT_EQ(FindEventArgument("scene", after_end), nullptr);
}

// Every event with a list, its operation, its integer arguments (defaults when the list is
// empty) and what the host gets back.
TEST_F(Dispatch, EachEventReachesItsOperationWithDefaults) {
  // Events 100 and 102 are absent because their option is a plain integer, not a list. Event 103
  // answers 1 although HandleMessage has a result, which goes back through the "result" key
  // instead. Width and height of event 110 default to 1, the other integers to 0.
  const struct {
    int32_t event;
    const char* operation;
    std::vector<int32_t> ints;
    int32_t returned;  // -1: the operation's result (42)
  } cases[] = {
      {1, "HandleEvent1", {}, -1},          {2, "HandleEvent2", {}, 1},
      {101, "HandleEvent101", {}, -1},      {103, "HandleMessage", {0, 0}, 1},
      {110, "HandleDraw", {1, 1}, 1},       {200, "HandleDocumentOpened", {}, 1},
      {201, "HandleEvent201", {}, 1},       {202, "HandleEvent202", {0}, 1},
      {210, "HandleEvent210", {0}, -1},     {211, "HandleEvent211", {0}, -1},
      {212, "HandleEvent212", {0, 0}, 1},   {220, "HandleEvent220", {}, 1},
      {221, "HandleEvent221", {}, 1},       {222, "HandleEvent222", {}, 1},
      {230, "HandleEvent230", {}, 1},       {231, "HandleEvent231", {}, 1},
      {240, "HandleEvent240", {}, 1},       {120, "HandleLeftPress", {}, -1},
      {121, "HandleLeftDrag", {}, -1},      {122, "HandleLeftRelease", {}, -1},
      {123, "HandleMouseEvent123", {}, -1}, {124, "HandleMouseEvent124", {}, -1},
      {125, "HandleMouseEvent125", {}, -1}, {126, "HandleMouseEvent126", {}, -1},
      {127, "HandleMouseEvent127", {}, -1}, {128, "HandleMouseEvent128", {}, -1},
      {129, "HandlePointerMove", {}, -1},   {130, "HandleMouseEvent130", {}, -1},
      {140, "HandleKeyEvent140", {0}, -1},  {141, "HandleKeyEvent141", {0}, -1},
  };
  KeyValue empty[] = {{nullptr, nullptr}};
  for (const auto& c : cases) {
    // The cast gives both elements the same type; a bare nullptr would keep the compiler from
    // deducing the type of the braced list.
    for (KeyValue* list : {empty, static_cast<KeyValue*>(nullptr)}) {
      SCOPED_TRACE(testing::Message() << c.event << (list ? " empty list" : " null list"));
      g_recorder->calls.clear();
      const int32_t returned = MQOnEvent(kDocument, c.event, list);
      EXPECT_EQ(returned, c.returned == -1 ? 42 : c.returned);
      const Call& call = Only();
      EXPECT_EQ(call.operation, c.operation);
      // The operations of events 1 and 2 take no document, so their recorded one stays null.
      if (c.event != 1 && c.event != 2) {
        EXPECT_EQ(call.document, kDocument);
      }
      EXPECT_EQ(call.ints, c.ints);
      EXPECT_EQ(call.scene, nullptr);
      for (const void* pointer : call.pointers) EXPECT_EQ(pointer, nullptr);
    }
  }
}

TEST_F(Dispatch, EventsWithAnIntegerOption) {
  int32_t state = 5;
  // The option is the address of the integer itself, with no key list around it, so the 5 in state
  // arrives as the argument.
  EXPECT_EQ(MQOnEvent(kDocument, 100, &state), 42);
  EXPECT_EQ(Only().operation, "HandleActivate");
  EXPECT_EQ(Only().ints, std::vector<int32_t>{5});
  g_recorder->calls.clear();
  EXPECT_EQ(MQOnEvent(kDocument, 102, &state), 1);
  EXPECT_EQ(Only().operation, "HandleEvent102");
  // A null option for these two: nothing is called and 0 goes back.
  g_recorder->calls.clear();
  EXPECT_EQ(MQOnEvent(kDocument, 100, nullptr), 0);
  EXPECT_EQ(MQOnEvent(kDocument, 102, nullptr), 0);
  EXPECT_TRUE(g_recorder->calls.empty());
}

TEST_F(Dispatch, UnknownEventsCallNothing) {
  KeyValue empty[] = {{nullptr, nullptr}};
  // Each code from 0 up lies directly beside a handled one, such as 104 after 103 and 119 before
  // 120, so a range that is one too wide would show.
  for (int32_t code : {0, 3, 99, 104, 111, 119, 131, 139, 142, 199, 203, 213, 241, -1}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(MQOnEvent(kDocument, code, empty), 0);
  }
  EXPECT_TRUE(g_recorder->calls.empty());
}

TEST_F(Dispatch, ArgumentsAreReadByKey) {
  int32_t width = 640, height = 480, product = 7, id = 9, state = 3, size = 11, key = 65;
  int description = 0, message = 0, filename = 0, xml = 0;
  // One list serves all the events below, each picking out its own keys. The scene is passed as
  // the value itself, while integers are passed by address. The numbers all differ, so a value
  // read under the wrong key would show.
  KeyValue list[] = {
      {"scene", kScene},
      {"scene", nullptr},
      {"width", &width},
      {"height", &height},
      {"src_product", &product},
      {"src_id", &id},
      {"description", &description},
      {"message", &message},
      {"filename", &filename},
      {"xml_elem", &xml},
      {"state", &state},
      {"size", &size},
      {"key", &key},
      {nullptr, nullptr},
  };
  MQOnEvent(kDocument, 110, list);
  EXPECT_EQ(Only().scene, kScene) << "the first of two equal keys";
  EXPECT_EQ(Only().ints, (std::vector<int32_t>{640, 480}));
  g_recorder->calls.clear();
  MQOnEvent(kDocument, 103, list);
  EXPECT_EQ(Only().ints, (std::vector<int32_t>{7, 9}));
  EXPECT_EQ(Only().pointers, (std::vector<const void*>{&description, &message}));
  g_recorder->calls.clear();
  MQOnEvent(kDocument, 200, list);
  EXPECT_EQ(Only().pointers, (std::vector<const void*>{&filename, &xml}));
  g_recorder->calls.clear();
  MQOnEvent(kDocument, 212, list);
  EXPECT_EQ(Only().ints, (std::vector<int32_t>{3, 11}));
  g_recorder->calls.clear();
  MQOnEvent(kDocument, 141, list);
  EXPECT_EQ(Only().scene, kScene);
  EXPECT_EQ(Only().ints, std::vector<int32_t>{65});
}

TEST_F(Dispatch, ResultAndSaveUidWriteBacks) {
  int32_t result = -5;
  KeyValue with_result[] = {{"result", &result}, {nullptr, nullptr}};
  // The 9 must land in the host's integer, replacing -5, while the event itself still answers 1.
  g_recorder->result = 9;
  EXPECT_EQ(MQOnEvent(kDocument, 103, with_result), 1);
  EXPECT_EQ(result, 9);

  int32_t save_uid = 33;
  KeyValue with_uid[] = {{"save_uid", &save_uid}, {nullptr, nullptr}};
  g_recorder->save_uid_to_set = 0;
  EXPECT_EQ(MQOnEvent(kDocument, 202, with_uid), 1);
  EXPECT_EQ(save_uid, 33) << "left alone when the operation leaves save_uid at 0";
  // The host's integer becomes 1, not the 5 stored by the operation: any nonzero value is not
  // copied through as it is.
  g_recorder->save_uid_to_set = 5;
  EXPECT_EQ(MQOnEvent(kDocument, 202, with_uid), 1);
  EXPECT_EQ(save_uid, 1);
  // The host's 33 is not handed to the operation. back() is used because the calls of this test
  // pile up without a clear.
  EXPECT_EQ(g_recorder->calls.back().ints, std::vector<int32_t>{0}) << "save_uid starts at 0";
}

TEST_F(Dispatch, MouseStateFromButtonBitsAndPosition) {
  // The bits do not follow the field order: 0x02 sets the sixth initializer and 0x10 the fifth. A
  // set flag is 1, not the masked bit, and bits above 0x3F change nothing, so -1 gives the same
  // flags as 0x3F and 0x40 gives none.
  const struct {
    bool has_buttons;
    int32_t buttons;
    MouseState flags;  // only the six flags are compared
  } cases[] = {
      {true, 0x3F, {0, 0, 0, 1, 1, 1, 1, 1, 1}}, {true, 0x40, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {false, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0}},   {true, 0x01, {0, 0, 0, 1, 0, 0, 0, 0, 0}},
      {true, 0x02, {0, 0, 0, 0, 0, 1, 0, 0, 0}}, {true, 0x04, {0, 0, 0, 0, 0, 0, 1, 0, 0}},
      {true, 0x08, {0, 0, 0, 0, 0, 0, 0, 1, 0}}, {true, 0x10, {0, 0, 0, 0, 1, 0, 0, 0, 0}},
      {true, 0x20, {0, 0, 0, 0, 0, 0, 0, 0, 1}}, {true, -1, {0, 0, 0, 1, 1, 1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.buttons);
    int32_t buttons = c.buttons, x = 12, wheel = -3;
    KeyValue list[] = {{"mouse_pos_x", &x},
                       {"mouse_wheel", &wheel},
                       {c.has_buttons ? "button_state" : "other", &buttons},
                       {nullptr, nullptr}};
    g_recorder->calls.clear();
    MQOnEvent(kDocument, 121, list);
    // This refers into the recorder's calls, so the checks through m must come before the clear
    // further down.
    const MouseState& m = Only().mouse;
    EXPECT_EQ(m.pos_x, 12);
    EXPECT_EQ(m.pos_y, 0) << "absent key";
    EXPECT_EQ(m.wheel, -3);
    EXPECT_EQ(m.left_button, c.flags.left_button);
    EXPECT_EQ(m.middle_button, c.flags.middle_button);
    EXPECT_EQ(m.right_button, c.flags.right_button);
    EXPECT_EQ(m.shift, c.flags.shift);
    EXPECT_EQ(m.ctrl, c.flags.ctrl);
    EXPECT_EQ(m.alt, c.flags.alt);

    // Key events take the same flags but never the position keys.
    g_recorder->calls.clear();
    MQOnEvent(kDocument, 140, list);
    // The list still holds 12 for the position and -3 for the wheel, so the zeros show that both
    // were passed over.
    EXPECT_EQ(Only().mouse.pos_x, 0);
    EXPECT_EQ(Only().mouse.wheel, 0);
    EXPECT_EQ(Only().mouse.shift, c.flags.shift);
  }
}

}  // namespace
