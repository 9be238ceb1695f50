/*
 * Replays a decoded scenario against the loaded plug-in, one step at a time. Play brings the
 * plug-in to a known state, then either edits the documents behind its back, changes which
 * requests the host ignores, or hands the step to Send. Send builds the event's option, records
 * every document, fires the event and compares what the host logged with those records. The first
 * fault ends the run, but the closing events go out regardless. All plays share one session and
 * the single global host state, so they must not overlap.
 */
#include "scenario_player.h"

#include <iterator>
#include <sstream>

#include "document_record.h"
#include "host/host_state.h"
#include "host/module.h"
#include "live_allocations.h"
#include "mesh_checks.h"
#include "request_checks.h"

namespace fuzz {

namespace {

// The cast from a bare symbol hides any mismatch, so this signature and calling convention must
// agree with the module's export.
typedef void(MQ_CALL* GetPlugInIdFn)(uint32_t* product, uint32_t* id);

// What the host passes for values the plug-in only hands on.
char g_opaque_value[16] = "untitled";

void ApplyEdit(Scenario& scenario, const Step& step) {
  standin::Document* document = scenario.DocumentAt(step.edit_document);
  if (document == nullptr) return;
  const int32_t count = document->ObjectCount();
  // The guard avoids a modulo by zero on a document without slots; otherwise the index wraps, so
  // object 5 of 4 slots is slot 1.
  const int32_t index = count > 0 ? step.object % count : 0;
  standin::Object* object = document->GetObject(index);
  switch (step.edit) {
    case HostEdit::kClearSlot: document->ClearSlot(index); return;
    case HostEdit::kSetCurrentObject: document->current_object = step.value; return;
    case HostEdit::kToggleCurObjOnly:
      document->options.cur_obj_only = document->options.cur_obj_only != 0 ? 0 : 1;
      return;
    case HostEdit::kAddObject:
      if (step.value == 0) {
        document->AddEmptySlot();
      } else {
        standin::Object* added = document->AddObject("added");
        for (Point3 p : {Point3{0, 0, 0}, Point3{4, 0, 0}, Point3{4, 4, 0}, Point3{0, 4, 0}}) {
          added->AddVertex(p);
        }
        added->AddFace({0, 1, 2, 3});
      }
      return;
    default: break;
  }
  // The edits above act on the document or its slots and work without an object; those below
  // dereference it.
  if (object == nullptr) return;
  const int32_t vertices = object->VertexCount();
  const int32_t faces = object->FaceCount();
  switch (step.edit) {
    case HostEdit::kToggleVisible: object->visible = object->visible != 0 ? 0 : 1; break;
    case HostEdit::kToggleBarred: object->barred = object->barred != 0 ? 0 : 1; break;
    // Modulo one more than the count lets the full count through: with 8 vertices, item 5 keeps 5,
    // item 8 keeps all and item 9 keeps none.
    case HostEdit::kTruncateVertices: object->TruncateVertices(step.item % (vertices + 1)); break;
    case HostEdit::kDeleteFace: object->DeleteFace(step.item % (faces + 1)); break;
    case HostEdit::kReportFaceCount: {
      // Near the real count: a count too large to allocate for is a test of its own.
      const int32_t choices[] = {-1, 0, faces - 1, faces + 1, faces + 9};
      // With 3 faces the choices are -1, 0, 2, 4 and 12, so item 7 picks index 2 and reports 2.
      object->reported_face_count = choices[step.item % std::size(choices)];
      break;
    }
    case HostEdit::kMoveVertex:
      if (vertices > 0) object->SetVertex(step.item % vertices, step.position);
      break;
    default: break;
  }
}

}  // namespace

// Both ids stay 0 when the module has no such export. The session is held by reference and must
// outlive the player.
ScenarioPlayer::ScenarioPlayer(standin::Session& session) : session_(session) {
  const GetPlugInIdFn get_id = reinterpret_cast<GetPlugInIdFn>(session_.Symbol("MQGetPlugInID"));
  if (get_id != nullptr) get_id(&product_, &id_);
}

// Event 100 takes a pointer to the state itself, other codes an empty list. Nothing is recorded,
// checked or tallied here.
void ScenarioPlayer::SendUnchecked(int32_t code, int32_t state) {
  KeyValue empty[] = {{nullptr, nullptr}};
  session_.Event(nullptr, code, code == 100 ? static_cast<void*>(&state) : empty);
}

std::string ScenarioPlayer::Send(Scenario& scenario, const Step& step) {
  standin::HostState& host = standin::TheHost();
  standin::Document* document = scenario.DocumentAt(step.document);
  EventFacts facts;
  facts.code = step.code;
  facts.document = document;
  facts.ignored_requests = host.ignored_requests;
  facts.product = product_;
  facts.id = id_;

  // The list as the host would lay it out: ints live in this frame for the call.
  std::vector<int32_t> ints(step.arguments.size() + 1, 0);
  std::vector<KeyValue> list;
  bool scene_seen = false;
  for (size_t i = 0; i < step.arguments.size(); ++i) {
    const EventArgument& argument = step.arguments[i];
    void* value = nullptr;
    switch (argument.kind) {
      case ArgumentKind::kInt:
      case ArgumentKind::kAnswerSlot:
        ints[i] = argument.value;
        // The vector got its full size before the loop, so this address stays valid until the
        // event returns; growing it here would leave earlier entries dangling.
        value = &ints[i];
        break;
      case ArgumentKind::kMainScene: value = scenario.scenes[0].handle(); break;
      case ArgumentKind::kOtherScene: value = scenario.scenes[1].handle(); break;
      case ArgumentKind::kOpaque: value = g_opaque_value; break;
      case ArgumentKind::kNull: break;
    }
    // Only the first "scene" entry counts, even when its value is null; later duplicates still go
    // into the list.
    if (!scene_seen && std::string(argument.key) == "scene") {
      facts.scene = static_cast<SceneRef>(value);
      scene_seen = true;
    }
    list.push_back(KeyValue{argument.key, value});
  }
  list.push_back(KeyValue{nullptr, nullptr});
  int32_t option_int = step.option_int;
  void* option = step.option == OptionKind::kList  ? static_cast<void*>(list.data())
                 : step.option == OptionKind::kInt ? static_cast<void*>(&option_int)
                                                   : nullptr;

  // Both vectors follow the order of scenario.documents, so equal indices pair a copy from before
  // the event with the live document after it.
  std::vector<DocumentRecord> before;
  std::vector<const standin::Document*> after;
  for (const auto& held : scenario.documents) {
    before.push_back(RecordDocument(*held));
    after.push_back(held.get());
  }
  host.requests.clear();
  host.calls.clear();
  host.log_calls = true;
  if (step.code == 110) host.BeginDraw();  // the host's drawing objects last one draw
  // Read after the list and records are built, and again straight after the event, so the player's
  // own allocations stay out of the difference.
  const int64_t blocks_before = CurrentLiveAllocations().nothrow_blocks;

  session_.Event(document != nullptr ? document->handle() : nullptr, step.code, option);

  const int64_t kept_blocks = CurrentLiveAllocations().nothrow_blocks - blocks_before;
  host.log_calls = false;
  ++tally_.events;
  tally_.edit_notices += host.CountRequests(301);
  for (const standin::LoggedCall& call : host.calls) {
    tally_.faces_deleted += call.call == standin::HostCall::kDeleteFace && call.result == 1;
  }
  if (kModuleAllocationsCounted && kept_blocks != 0) {
    return "the plug-in kept " + std::to_string(kept_blocks) + " allocated blocks";
  }
  // Documents are checked only once the requests pass, so a bad request is the fault reported when
  // both are wrong.
  std::string fault = CheckRequests(facts, host.requests);
  if (fault.empty()) fault = CheckDocuments(facts, before, after, host.requests, host.calls);
  return fault;
}

std::string ScenarioPlayer::Play(Scenario& scenario) {
  standin::HostState& host = standin::TheHost();
  host.Reset();
  SendUnchecked(100, 0);  // deactivation: no gesture, no hover vertex
  SendUnchecked(2, 0);    // no kept document

  std::string fault;
  for (size_t i = 0; i < scenario.steps.size() && fault.empty(); ++i) {
    const Step& step = scenario.steps[i];
    if (step.kind == StepKind::kHostEdit) {
      ApplyEdit(scenario, step);
    } else if (step.kind == StepKind::kIgnoreRequests) {
      // Each such step replaces the whole set: mask 5 ignores entries 0 and 2 and nothing from
      // earlier steps.
      host.ignored_requests.clear();
      for (size_t bit = 0; bit < std::size(kIgnorableRequests); ++bit) {
        if (step.ignore_mask & (1u << bit)) host.ignored_requests.insert(kIgnorableRequests[bit]);
      }
    } else {
      fault = Send(scenario, step);
      if (!fault.empty()) {
        std::ostringstream out;
        out << "step " << i << ", event " << step.code << ": " << fault;
        fault = out.str();
      }
    }
  }

  // Cleared before the closing events, which would otherwise still run with the last step's
  // requests ignored.
  host.ignored_requests.clear();
  SendUnchecked(100, 0);
  SendUnchecked(2, 0);
  host.Reset();
  return fault;
}

standin::Session* KeptPluginSession(std::string* error) {
  static standin::Session* session = nullptr;
  static std::string failure;
  // A failed load is remembered through its message, so later calls return null with the same
  // reason instead of loading again.
  if (session == nullptr && failure.empty()) {
    standin::Session* loading = new standin::Session();
    if (loading->Load(standin::ModuleBesideExecutable("kerfmark"))) {
      session = loading;
    } else {
      failure = loading->error();
      delete loading;
    }
  }
  if (session == nullptr && error != nullptr) *error = failure;
  return session;
}

}  // namespace fuzz
