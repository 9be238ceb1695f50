/*
 * Walks an event's requests in the order they were sent and returns the first broken rule as text.
 * Each request passes the common fields, then the key list for its code, then the rules of its own
 * case. The key comparison has to come before the switch, whose cases pick values by position. The
 * answer expected for the latest 502 is carried along the loop for any 603 that follows.
 */
#include "request_checks.h"

#include <sstream>

namespace fuzz {

namespace {

struct RequestShape {
  int32_t code;
  std::vector<std::string> keys;
};

// The switch in CheckRequests relies on these positions: in 200, visibility is 1, instant 2 and
// result 3. Reordering keys here means changing the indexes there.
const std::vector<RequestShape>& Shapes() {
  static const std::vector<RequestShape> shapes = {
      {200, {"document", "visibility", "instant", "result"}},
      {301, {}},
      {400, {"scene"}},
      {401, {}},
      {500,
       {"edit_vertex", "edit_line", "edit_face", "select_rect", "select_rope", "symmetry",
        "symmetry_distance", "cur_obj_only", "snap_x", "snap_y", "snap_z", "coordinate_type",
        "snap_grid"}},
      {502, {"index", "result"}},
      {603, {"cursor"}},
  };
  return shapes;
}

std::string Fault(size_t index, const standin::RecordedRequest& request, const std::string& what) {
  std::ostringstream out;
  out << "request " << index << " (code " << request.code << "): " << what;
  return out.str();
}

}  // namespace

std::string CheckRequests(const EventFacts& event,
                          const std::vector<standin::RecordedRequest>& requests) {
  void* last_cursor_answer = nullptr;
  // A flag of its own, because null is a possible answer: without it, a 603 with a null cursor
  // would pass before any 502 was made.
  bool cursor_fetched = false;
  for (size_t i = 0; i < requests.size(); ++i) {
    const standin::RecordedRequest& request = requests[i];
    if (request.product != event.product || request.id != event.id) {
      return Fault(i, request, "product or id differs from MQGetPlugInID's");
    }
    if (request.reserved != 0) return Fault(i, request, "reserved is not 0");
    if (request.list_was_null) return Fault(i, request, "null list");

    const RequestShape* shape = nullptr;
    for (const RequestShape& candidate : Shapes()) {
      if (candidate.code == request.code) shape = &candidate;
    }
    if (shape == nullptr) return Fault(i, request, "not a request the plug-in sends");
    // Vectors compare by length and order, so a missing, extra or swapped key fails here.
    if (request.keys != shape->keys) return Fault(i, request, "keys differ from the request's");

    // values holds each argument as it was passed, ints the number found through it.
    const std::vector<void*>& values = request.values;
    switch (request.code) {
      case 200:
        if (values[0] != event.document) return Fault(i, request, "not the event's document");
        if (request.ints[1] != 1 && request.ints[1] != 2) return Fault(i, request, "visibility");
        if (values[1] == nullptr || values[2] == nullptr || request.ints[2] != 1) {
          return Fault(i, request, "instant is not a pointer to 1");
        }
        if (values[3] != nullptr) return Fault(i, request, "answer slot not null");
        break;
      case 400:
        if (values[0] != event.scene) return Fault(i, request, "not the event's scene");
        break;
      case 500:
        for (size_t k = 0; k < values.size(); ++k) {
          if (values[k] == nullptr || request.ints[k] != 0) {
            return Fault(i, request, "edit option " + request.keys[k] + " not a zeroed int32");
          }
        }
        break;
      case 502: {
        if (values[0] == nullptr || (request.ints[0] != 0 && request.ints[0] != 3)) {
          return Fault(i, request, "cursor index is not 0 or 3");
        }
        if (values[1] != nullptr) return Fault(i, request, "answer slot not null");
        // The expected answer is worked out here from the index and the ignored codes, not taken
        // from the log.
        const bool answered = event.ignored_requests.count(502) == 0;
        last_cursor_answer = answered ? standin::HostState::CursorFor(request.ints[0]) : nullptr;
        cursor_fetched = true;
        break;
      }
      case 603:
        // The latest 502 decides: after one for index 0 and one for index 3, the cursor must be
        // that of 3. Several 603s may use the same answer.
        if (!cursor_fetched || values[0] != last_cursor_answer) {
          return Fault(i, request, "cursor is not the answer of the request 502 before it");
        }
        break;
      case 301:
        // Testing i == 0 first keeps i - 1 from wrapping. The rule goes one way: a 401 without a
        // 301 after it is accepted.
        if (i == 0 || requests[i - 1].code != 401) {
          return Fault(i, request, "edit notice without the full repaint right before it");
        }
        break;
      // 401 lands here: it has no keys, so the checks above cover it.
      default: break;
    }
  }
  return std::string();
}

}  // namespace fuzz
