// MQ_SendMessage: every request recorded as it arrived, and answered unless a test says not to.
#include <string.h>

#include <string>
#include <vector>

#include "host/document.h"
#include "host/host_functions.h"
#include "host_test.h"

namespace {

using standin::Document;
using standin::HostState;
using standin::RecordedRequest;

// Sends hand-built key lists through MQ_SendMessage and checks two things apart: what the shared
// host state recorded about the request, and what answer came back. Answers arrive in the list's
// own value slots, through the pointers it carries, or as counters and vectors in host(). Ignored
// requests, null blocks and unknown codes must still leave a record but no answer. Guides last
// until BeginDraw; Reset clears the record, the answers and the settings alike.
constexpr uint32_t kProduct = 0x11111111u;
constexpr uint32_t kPluginId = 0x22222222u;

// The block lives only for this call, so answers are visible through the caller's list or host().
// The return value is dropped; the test that needs it calls MQ_SendMessage directly.
void Send(int32_t code, KeyValue* list) {
  RequestBlock block = {kProduct, kPluginId, 0, list};
  MQ_SendMessage(code, &block);
}

using Requests = HostTest;

TEST_F(Requests, GuideObjectIsWrittenIntoTheResultPairAndLastsUntilTheNextDraw) {
  Document document;
  int32_t visibility = 2, instant = 1;
  // The pair with the null key ends the list. "result" goes out null and is the slot the host
  // fills, which is why the test reads list[3] afterwards.
  KeyValue list[] = {{"document", document.handle()},
                     {"visibility", &visibility},
                     {"instant", &instant},
                     {"result", nullptr},
                     {nullptr, nullptr}};
  Send(kRequestGuideObject, list);
  ASSERT_EQ(host().guides.size(), 1u);
  EXPECT_EQ(list[3].value, host().guides[0]->handle());
  EXPECT_EQ(host().guide_visibility, (std::vector<int32_t>{2}));

  // What the record keeps: the block, the keys in order, the values as sent (the answer slot
  // still null), and the int32 behind "visibility" and "instant".
  const RecordedRequest& request = host().requests.at(0);
  EXPECT_EQ(request.code, kRequestGuideObject);
  EXPECT_EQ(request.product, kProduct);
  EXPECT_EQ(request.id, kPluginId);
  EXPECT_EQ(request.reserved, 0u);
  EXPECT_FALSE(request.list_was_null);
  EXPECT_EQ(request.keys,
            (std::vector<std::string>{"document", "visibility", "instant", "result"}));
  EXPECT_EQ(request.values,
            (std::vector<void*>{document.handle(), &visibility, &instant, nullptr}));
  // One entry per key, so positions match `keys`: "document" and "result" hold no int32 and read
  // 0, while visibility gives 2 and instant 1.
  EXPECT_EQ(request.ints, (std::vector<int32_t>{0, 2, 1, 0}));

  // The same list is sent again with its answer slot emptied. A second guide must join the first,
  // not replace it, and the visibilities must stay in step with the guides: {2, 1}.
  visibility = 1;
  list[3].value = nullptr;
  Send(kRequestGuideObject, list);
  ASSERT_EQ(host().guides.size(), 2u);
  EXPECT_EQ(list[3].value, host().guides[1]->handle());
  EXPECT_NE(host().guides[0].get(), host().guides[1].get());
  EXPECT_EQ(host().guide_visibility, (std::vector<int32_t>{2, 1}));

  // The host owns the guides, so this destroys them: the handle still in list[3] must not be used
  // from here on.
  host().BeginDraw();
  EXPECT_TRUE(host().guides.empty());
  EXPECT_TRUE(host().guide_visibility.empty());
}

// The plug-in's key order is not the record's field order: each key must land in its own field.
TEST_F(Requests, EditOptionsComeFromTheDocumentOfTheEvent) {
  Document document;
  // Treats the options as thirteen int32 in a row, which holds only while EditOptions has exactly
  // that layout. The values 100 to 112 all differ, so two fields answered in each other's place
  // would fail the comparison.
  int32_t* fields = reinterpret_cast<int32_t*>(&document.options);
  for (int i = 0; i < 13; ++i) fields[i] = 100 + i;

  EditOptions out;
  // Zeroed so that the values recorded at sending are known; the record is compared with thirteen
  // zeros below.
  memset(&out, 0, sizeof(out));
  KeyValue list[] = {{"edit_vertex", &out.edit_vertex},
                     {"edit_line", &out.edit_line},
                     {"edit_face", &out.edit_face},
                     {"select_rect", &out.select_rect},
                     {"select_rope", &out.select_rope},
                     {"symmetry", &out.symmetry},
                     {"symmetry_distance", &out.symmetry_distance},
                     {"cur_obj_only", &out.cur_obj_only},
                     {"snap_x", &out.snap_x},
                     {"snap_y", &out.snap_y},
                     {"snap_z", &out.snap_z},
                     {"coordinate_type", &out.coordinate_type},
                     {"snap_grid", &out.snap_grid},
                     {nullptr, nullptr}};
  // The list has no "document" key: the host takes the options from whichever document is set
  // here.
  host().event_document = &document;
  Send(kRequestEditOptions, list);
  EXPECT_EQ(memcmp(&out, &document.options, sizeof(out)), 0);
  // Recorded as sent: the plug-in's zeros, not the answer.
  EXPECT_EQ(host().requests.at(0).ints, std::vector<int32_t>(13, 0));

  // Without a document the host reports zeros, over whatever the fields held.
  memset(&out, 0x5A, sizeof(out));
  // With the fields full of 0x5A, a host that merely left them alone would fail; it has to write
  // the zeros.
  host().event_document = nullptr;
  Send(kRequestEditOptions, list);
  const EditOptions zero = {};
  EXPECT_EQ(memcmp(&out, &zero, sizeof(out)), 0);
}

TEST_F(Requests, CursorsAreDistinctPerIndexAndAppliedInOrder) {
  void* answers[2] = {};
  // Out of order and including 0, so the answer must depend on the index and not on the order of
  // asking, and index 0 must get a real cursor too.
  const int32_t indices[2] = {3, 0};
  for (int i = 0; i < 2; ++i) {
    int32_t index = indices[i];
    KeyValue list[] = {{"index", &index}, {"result", nullptr}, {nullptr, nullptr}};
    Send(kRequestCursor, list);
    answers[i] = list[1].value;
    EXPECT_EQ(answers[i], HostState::CursorFor(indices[i]));
    EXPECT_NE(answers[i], nullptr);
    EXPECT_EQ(host().requests.back().ints, (std::vector<int32_t>{indices[i], 0}));
  }
  EXPECT_NE(answers[0], answers[1]);

  // The first cursor is applied twice, with the other between. Three entries are expected for two
  // cursors, so the host keeps a history and not a set or just the latest.
  for (void* cursor : {answers[0], answers[1], answers[0]}) {
    KeyValue list[] = {{"cursor", cursor}, {nullptr, nullptr}};
    Send(kRequestApplyCursor, list);
  }
  EXPECT_EQ(host().applied_cursors, (std::vector<void*>{answers[0], answers[1], answers[0]}));
}

TEST_F(Requests, NotificationsAndRepaintsAreCounted) {
  KeyValue empty[] = {{nullptr, nullptr}};
  int scene_token = 0;
  // The scene is only the address of a local int, so the repaint has to be counted without using
  // it as a real scene.
  KeyValue scene[] = {{"scene", &scene_token}, {nullptr, nullptr}};
  Send(kRequestEditDone, empty);
  Send(kRequestFullRepaint, empty);
  Send(kRequestFullRepaint, empty);
  Send(kRequestSceneRepaint, scene);
  Send(kRequestSceneRepaint, scene);
  Send(kRequestSceneRepaint, scene);
  // Sent once, twice and three times, so that a request adding to the wrong counter would show.
  EXPECT_EQ(host().edit_done_count, 1);
  EXPECT_EQ(host().full_repaint_count, 2);
  EXPECT_EQ(host().scene_repaint_count, 3);
  EXPECT_EQ(host().CountRequests(kRequestSceneRepaint), 3);
  // A list holding only its terminator is recorded as empty, which is distinct from a null list.
  EXPECT_TRUE(host().requests.at(0).keys.empty());
  EXPECT_FALSE(host().requests.at(0).list_was_null);
}

// Each request, ignored: recorded all the same, and no trace of an answer anywhere.
TEST_F(Requests, AnIgnoredRequestIsRecordedAndAnsweredWithNothing) {
  const int32_t codes[] = {kRequestGuideObject, kRequestEditDone,    kRequestSceneRepaint,
                           kRequestFullRepaint, kRequestEditOptions, kRequestCursor,
                           kRequestApplyCursor};
  Document document;
  document.options.cur_obj_only = 1;
  for (int32_t code : codes) {
    SCOPED_TRACE(code);
    // Each code starts from a clean host. Reset also forgets the event document and the ignored
    // codes, so both have to be set after it.
    host().Reset();
    host().event_document = &document;
    host().ignored_requests.insert(code);
    int32_t value = 3;
    int cursor_token = 0;
    // One list with keys for all the requests in turn. `value` starts at 3 while the document's
    // cur_obj_only is 1, so an answered options request would change it.
    KeyValue list[] = {{"visibility", &value},    {"index", &value},   {"cur_obj_only", &value},
                       {"cursor", &cursor_token}, {"result", nullptr}, {nullptr, nullptr}};
    Send(code, list);
    EXPECT_EQ(host().CountRequests(code), 1);
    EXPECT_EQ(list[4].value, nullptr);
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(host().guides.empty());
    EXPECT_TRUE(host().applied_cursors.empty());
    EXPECT_EQ(host().edit_done_count + host().scene_repaint_count + host().full_repaint_count, 0);

    // The same list again, now answered. This shows that the silence above came from ignoring the
    // code and not from a list that could get no answer.
    host().ignored_requests.clear();
    Send(code, list);
    // Each code leaves at least one of these traces: a guide or cursor fills list[4], the options
    // turn 3 into 1, an applied cursor is stored, and the rest raise a counter.
    const bool answered =
        list[4].value != nullptr || value != 3 || !host().guides.empty() ||
        !host().applied_cursors.empty() ||
        host().edit_done_count + host().scene_repaint_count + host().full_repaint_count > 0;
    EXPECT_TRUE(answered) << "answered once no longer ignored";
  }
}

TEST_F(Requests, NullBlocksAndListsAreRecordedAndAnsweredWithNothing) {
  // A repaint needs no keys, yet without a block it must not be counted: full_repaint_count is
  // still 0 below.
  EXPECT_EQ(MQ_SendMessage(kRequestFullRepaint, nullptr), 0);
  RequestBlock block = {kProduct, kPluginId, 0, nullptr};
  EXPECT_EQ(MQ_SendMessage(kRequestGuideObject, &block), 0);
  ASSERT_EQ(host().requests.size(), 2u);
  EXPECT_TRUE(host().requests[0].list_was_null);
  EXPECT_TRUE(host().requests[1].list_was_null);
  // The block itself was there, so its ids are recorded even though its list was null.
  EXPECT_EQ(host().requests[1].product, kProduct);
  EXPECT_EQ(host().full_repaint_count, 0);
  EXPECT_TRUE(host().guides.empty());
}

TEST_F(Requests, UnknownCodesAreRecordedOnly) {
  KeyValue empty[] = {{nullptr, nullptr}};
  // The list is valid and empty, so only the code can be the reason that nothing is answered.
  Send(999, empty);
  EXPECT_EQ(host().CountRequests(999), 1);
  EXPECT_EQ(host().edit_done_count + host().scene_repaint_count + host().full_repaint_count, 0);
}

TEST_F(Requests, ResetForgetsEverything) {
  Document document;
  int32_t visibility = 1;
  KeyValue list[] = {{"visibility", &visibility}, {"result", nullptr}, {nullptr, nullptr}};
  host().ignored_requests.insert(400);
  host().log_calls = true;
  host().event_document = &document;
  // These sends leave requests and answers behind, so the checks after Reset have something to
  // find if it misses a member.
  Send(kRequestGuideObject, list);
  Send(kRequestFullRepaint, list);
  Send(kRequestApplyCursor, list);
  host().Reset();
  EXPECT_TRUE(host().requests.empty());
  EXPECT_TRUE(host().ignored_requests.empty());
  EXPECT_TRUE(host().guides.empty());
  EXPECT_TRUE(host().guide_visibility.empty());
  EXPECT_TRUE(host().applied_cursors.empty());
  EXPECT_TRUE(host().calls.empty());
  EXPECT_FALSE(host().log_calls);
  EXPECT_EQ(host().full_repaint_count, 0);
  // The document is a local of this test; a pointer kept past Reset would outlive it.
  EXPECT_EQ(host().event_document, nullptr);
}

}  // namespace
