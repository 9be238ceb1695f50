// Session: loading a plug-in as the host does, and the exact argument lists of its events. The
// probe plug-in copies out what each event carried.

#include "host/session.h"

#include <memory>
#include <string>
#include <vector>

#include "host/document.h"
#include "host/host_functions.h"
#include "host/module.h"
#include "host_test.h"
#include "tests/fixtures/probe_plugin.h"

namespace {

using standin::Document;
using standin::ModuleBesideExecutable;
using standin::Scene;
using standin::Session;

// Loads probe plug-ins through Session and checks, from the plug-in's side, what it was given at
// start-up and with each event. Probe reaches the plug-in's own state through an exported
// function, so the session must have a module open first. Each event overwrites `last` in that
// state; Keys and Ints turn it into vectors to compare. The remaining tests cover the module path
// handed to MQInit, the clearing of guides before a draw, and loads that fail or are refused.
ProbeState& Probe(Session& session) {
  const auto state_of = reinterpret_cast<ProbeStateFn>(session.Symbol("ProbeStateOf"));
  EXPECT_NE(state_of, nullptr);
  return *state_of();
}

// A pair_count of -1, used when the option is not a list, skips the loop and gives no keys.
std::vector<std::string> Keys(const ProbeEvent& event) {
  std::vector<std::string> keys;
  for (int i = 0; i < event.pair_count; ++i) keys.push_back(event.keys[i]);
  return keys;
}

// The count is raised to 0 when it is -1, since otherwise the end of the range would lie before
// its beginning. With 3 pairs the first three ints are copied.
std::vector<int32_t> Ints(const ProbeEvent& event) {
  const int count = event.pair_count > 0 ? event.pair_count : 0;
  return std::vector<int32_t>(event.ints, event.ints + count);
}

using Sessions = HostTest;

TEST_F(Sessions, LoadChecksTheVersionThenInitialisesWithTheHostsOwnPath) {
  Session session;
  ASSERT_TRUE(session.Load(ModuleBesideExecutable("probe_plugin"))) << session.error();
  ProbeState& probe = Probe(session);
  EXPECT_EQ(probe.version_asked, standin::kHostVersion);
  // The session keeps the plug-in's answer as given. A nonzero answer lets loading go on; the
  // refusing probe further down answers 0.
  EXPECT_EQ(session.version_answer(), 585u);
  EXPECT_EQ(probe.init_calls, 1);
  EXPECT_EQ(std::string(probe.init_path), standin::HostModulePath());
  EXPECT_EQ(probe.init_bound, 1);
  EXPECT_EQ(session.init_answer(), 1);
  // A name the module lacks gives null, so callers can test for an export.
  EXPECT_EQ(session.Symbol("NoSuchExport"), nullptr);
}

TEST(HostModulePath, NamesTheModuleThatExportsTheHostFunctions) {
  const std::string path = standin::HostModulePath();
  ASSERT_FALSE(path.empty());
  void* module = standin::OpenModule(path);
  ASSERT_NE(module, nullptr) << path;
  // Equal addresses prove that the path leads to the very module this program calls, not to a
  // second copy, which would be mapped elsewhere and hold its own host state.
  EXPECT_EQ(standin::ModuleSymbol(module, "MQ_SendMessage"),
            reinterpret_cast<void*>(&MQ_SendMessage));
  EXPECT_NE(standin::ModuleSymbol(module, "MQXmlElem_Value"), nullptr);
  standin::CloseModule(module);
}

TEST_F(Sessions, EventsCarryTheHostsArgumentLists) {
  Session session;
  ASSERT_TRUE(session.Load(ModuleBesideExecutable("probe_plugin"))) << session.error();
  ProbeState& probe = Probe(session);
  Document document;
  // Differs from the 0 the host reports without a document, so the probe's reading tells whether
  // the event's document was in place.
  document.options.cur_obj_only = 1;
  // Width and height differ, so a draw that swapped them would fail against {0, 320, 240}.
  Scene scene = Scene::Orthographic(standin::ViewDirection::kFront, {0, 0, 0}, 1, 320, 240);
  void* const scene_handle = scene.handle();

  const std::vector<std::string> mouse_keys = {"scene", "mouse_pos_x", "mouse_pos_y", "mouse_wheel",
                                               "button_state"};
  // The lambdas capture nothing, so they convert to this plain function pointer. All share one
  // signature and leave unnamed what their event does not use.
  struct Case {
    const char* name;
    int32_t (*send)(Session&, Document&, Scene&);
    int32_t code;
    bool has_document;
    std::vector<std::string> keys;  // empty with pair_count -1: the option is one int32
    std::vector<int32_t> ints;
    int32_t option_int;
  };
  // Pairs that hold a pointer, such as "scene", read 0 in `ints`. Press is given no buttons but
  // must report the left one, and Release must report none. The move to (-3, 400) lies outside the
  // 320 by 240 view and must arrive unclamped. Exit stands last, after all events that carry a
  // document.
  const Case cases[] = {
      {"document opened",
       [](Session& s, Document& d, Scene&) { return s.OpenDocument(d); },
       200,
       true,
       {"filename", "xml_elem"},
       {0, 0},
       0},
      {"activate",
       [](Session& s, Document& d, Scene&) { return s.Activate(d, kActivated); },
       100,
       true,
       {},
       {},
       1},
      {"deactivate",
       [](Session& s, Document& d, Scene&) { return s.Activate(d, kDeactivated); },
       100,
       true,
       {},
       {},
       0},
      {"draw",
       [](Session& s, Document& d, Scene& v) { return s.Draw(d, v); },
       110,
       true,
       {"scene", "width", "height"},
       {0, 320, 240},
       0},
      {"press",
       [](Session& s, Document& d, Scene& v) { return s.Press(d, v, 10, 20); },
       120,
       true,
       mouse_keys,
       {0, 10, 20, 0, standin::kLeftButton},
       0},
      {"drag",
       [](Session& s, Document& d, Scene& v) {
         return s.Drag(d, v, 11, 21, standin::kLeftButton | standin::kShiftKey);
       },
       121,
       true,
       mouse_keys,
       {0, 11, 21, 0, standin::kLeftButton | standin::kShiftKey},
       0},
      {"release",
       [](Session& s, Document& d, Scene& v) { return s.Release(d, v, 12, 22); },
       122,
       true,
       mouse_keys,
       {0, 12, 22, 0, 0},
       0},
      {"move",
       [](Session& s, Document& d, Scene& v) { return s.Move(d, v, -3, 400, standin::kAltKey); },
       129,
       true,
       mouse_keys,
       {0, -3, 400, 0, standin::kAltKey},
       0},
      {"exit", [](Session& s, Document&, Scene&) { return s.Exit(); }, 2, false, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t events_before = probe.event_count;
    // The probe answers 1000 plus the event code, so a press (120) gives 1120. Getting it back
    // shows that Session returns the plug-in's answer unchanged.
    EXPECT_EQ(c.send(session, document, scene), 1000 + c.code) << "the plug-in's answer";
    const ProbeEvent& event = probe.last;
    // One call must deliver exactly one event. The count is taken relative to the one before
    // because it runs on through all the cases.
    EXPECT_EQ(probe.event_count, events_before + 1);
    EXPECT_EQ(event.code, c.code);
    EXPECT_EQ(event.document, c.has_document ? document.handle() : nullptr);
    // Activation passes a single int32 as its option, so there are no keys to compare, only the
    // number.
    if (c.code == 100) {
      EXPECT_EQ(event.pair_count, -1);
      EXPECT_EQ(event.option_int, c.option_int);
    } else {
      ASSERT_NE(event.option, nullptr) << "an empty list, never a null one";
      EXPECT_EQ(Keys(event), c.keys);
      EXPECT_EQ(Ints(event), c.ints);
      if (!c.keys.empty() && c.keys[0] == "scene") {
        // The ints show only 0 for the scene, so the pointer itself is compared here.
        EXPECT_EQ(event.values[0], scene_handle);
      }
    }
    // The host answers requests with the options of the document the event came with.
    EXPECT_EQ(event.cur_obj_only, c.has_document ? 1 : 0);
  }
}

TEST_F(Sessions, DocumentOpenedPassesAFileNameAndNoElement) {
  Session session;
  ASSERT_TRUE(session.Load(ModuleBesideExecutable("probe_plugin"))) << session.error();
  Document document;
  session.OpenDocument(document);
  const ProbeEvent& event = Probe(session).last;
  ASSERT_EQ(event.pair_count, 2);
  // The probe kept only the pointer, and it is read after the event has returned, so the name has
  // to stay valid beyond the call.
  EXPECT_STREQ(static_cast<const char*>(event.values[0]), "untitled");
  EXPECT_EQ(event.values[1], nullptr);
}

TEST_F(Sessions, DrawStartsAFreshSetOfGuides) {
  Session session;
  ASSERT_TRUE(session.Load(ModuleBesideExecutable("probe_plugin"))) << session.error();
  Document document;
  Scene scene = Scene::Orthographic(standin::ViewDirection::kFront, {0, 0, 0}, 1, 10, 10);
  // Put straight into the host state, as if left by an earlier draw. The probe asks for no guides
  // while drawing, so both vectors must end up empty.
  host().guides.push_back(std::make_unique<standin::Object>("left over"));
  host().guide_visibility.push_back(1);
  session.Draw(document, scene);
  EXPECT_TRUE(host().guides.empty());
  EXPECT_TRUE(host().guide_visibility.empty());
}

TEST_F(Sessions, FailuresSayWhy) {
  Session missing;
  EXPECT_FALSE(missing.Load(ModuleBesideExecutable("no_such_plugin")));
  EXPECT_NE(missing.error().find("no_such_plugin"), std::string::npos) << missing.error();
  Document document;
  // 0 here means that nothing was called: a loaded probe would have answered 1100.
  EXPECT_EQ(missing.Activate(document, kActivated), 0) << "no module, no event";

  Session refusing;
  EXPECT_FALSE(refusing.Load(ModuleBesideExecutable("probe_plugin_refusing")));
  EXPECT_FALSE(refusing.error().empty());
  EXPECT_EQ(refusing.version_answer(), 0u);
  // The refused module is still open, so its state can be read to show that MQInit was never
  // reached.
  EXPECT_EQ(Probe(refusing).init_calls, 0) << "MQInit follows an accepted version only";

  // A plug-in whose MQInit found no host still receives events; it just cannot ask anything.
  Session unbound;
  // Load would pass the host's real path, so the module is opened and initialised in separate
  // steps to hand it a wrong one.
  ASSERT_TRUE(unbound.Open(ModuleBesideExecutable("probe_plugin"))) << unbound.error();
  EXPECT_EQ(unbound.Init(ModuleBesideExecutable("no_such_host")), 0);
  EXPECT_EQ(unbound.init_answer(), 0);
  document.options.cur_obj_only = 1;
  EXPECT_EQ(unbound.Activate(document, kActivated), 1100);
  // The document says 1 and a host without a document would say 0, so -1 can only mean that the
  // probe got no answer at all.
  EXPECT_EQ(Probe(unbound).last.cur_obj_only, -1);
}

}  // namespace
