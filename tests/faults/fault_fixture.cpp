/*
 * Runs the plug-in against a small document and judges what each event sent through Send leaves
 * behind. One session serves the whole suite, while binding, document and activation are renewed
 * for each test. Send records the document and the allocation count, runs the event with call
 * logging on, then compares both and hands the logged requests and calls to the checkers, so a
 * failure names the event that caused it.
 */
#include "fault_fixture.h"

#include <vector>

#include "document_record.h"
#include "event_facts.h"
#include "live_allocations.h"
#include "mesh_checks.h"
#include "request_checks.h"
#include "scenario_player.h"

namespace faults {

standin::Session* FaultTest::session_ = nullptr;
uint32_t FaultTest::product_ = 0;
uint32_t FaultTest::id_ = 0;

standin::Object* AddStrip(standin::Document& document, float depth) {
  standin::Object* strip = document.AddObject("strip");
  for (int32_t v = 0; v < 2 * (kStripCells + 1); ++v) {
    strip->AddVertex({static_cast<float>(StripX(v)), static_cast<float>(200 - StripY(v)), depth});
  }
  // Vertices 0 to 3 form the row at screen y 120 and 4 to 7 the row at 80, so quad 1 is {1, 2, 6,
  // 5}.
  const int32_t top = kStripCells + 1;
  for (int32_t i = 0; i < kStripCells; ++i) strip->AddFace({i, i + 1, top + i + 1, top + i});
  return strip;
}

int32_t StripX(int32_t vertex) { return 20 + 40 * (vertex % (kStripCells + 1)); }
int32_t StripY(int32_t vertex) { return vertex <= kStripCells ? 120 : 80; }

void FaultTest::SetUpTestSuite() {
  std::string error;
  session_ = fuzz::KeptPluginSession(&error);
  // A failure returns from this function before the lookup below, so SetUp tests the pointer again
  // before using it.
  ASSERT_NE(session_, nullptr) << error;
  typedef void(MQ_CALL * GetPlugInIdFn)(uint32_t*, uint32_t*);
  reinterpret_cast<GetPlugInIdFn>(session_->Symbol("MQGetPlugInID"))(&product_, &id_);
}

void FaultTest::SetUp() {
  ASSERT_NE(session_, nullptr);
  // A test may have left the plug-in bound to another host module.
  ASSERT_EQ(session().Init(standin::HostModulePath()), 1);
  AddStrip(document, 0.0f);
  AddStrip(document, -10.0f);
  session().Activate(document, kDeactivated);
  session().OpenDocument(document);
  session().Activate(document, kActivated);
  host().Reset();
}

void FaultTest::TearDown() {
  // Requests are answered again before the deactivation and exit below, whatever the test had
  // ignored.
  host().ignored_requests.clear();
  session().Activate(document, kDeactivated);
  session().Exit();
  host().Reset();
}

void FaultTest::Send(int32_t code, const std::function<void()>& event) {
  const std::vector<fuzz::DocumentRecord> before = {fuzz::RecordDocument(document)};
  host().requests.clear();
  host().calls.clear();
  host().log_calls = true;
  // Counted after the snapshot and compared right after the event, before the checkers run, so
  // their work stays outside the span measured.
  const int64_t blocks = fuzz::CurrentLiveAllocations().nothrow_blocks;
  event();
  host().log_calls = false;
  if (fuzz::kModuleAllocationsCounted) {
    EXPECT_EQ(fuzz::CurrentLiveAllocations().nothrow_blocks, blocks)
        << "event " << code << " left blocks allocated";
  }
  fuzz::EventFacts facts;
  facts.code = code;
  facts.document = &document;
  facts.scene = scene.handle();
  facts.ignored_requests = host().ignored_requests;
  facts.product = product_;
  facts.id = id_;
  EXPECT_EQ(fuzz::CheckRequests(facts, host().requests), "") << "event " << code;
  EXPECT_EQ(fuzz::CheckDocuments(facts, before, {&document}, host().requests, host().calls), "")
      << "event " << code;
}

int32_t FaultTest::FacesOf(int32_t object) const {
  const standin::Object* held = document.GetObject(object);
  // An emptied slot gives -1, which keeps a deleted object apart from one that merely has no faces
  // left, which gives 0.
  return held != nullptr ? held->LiveFaceCount() : -1;
}

}  // namespace faults
