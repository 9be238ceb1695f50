#include "http_input_check.h"

#include <string.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "view/mesh_patch.h"
#include "view/request_checks.h"
#include "view/request_framer.h"
#include "view/server_secret.h"
#include "view/view_routes.h"
#include "view/view_session.h"

namespace fuzz {
namespace {

// What the framer made of the bytes: the requests in order, then how it ended.
struct Framing {
  std::vector<HttpRequest> requests;
  // Runs parallel to requests: entry i tells whether the connection stays open after request i.
  std::vector<bool> keep_alive;
  // The status the framer refused with, or 0 when it refused nothing.
  int refusal = 0;
  bool pending = false;  // the bytes ended inside a request
  std::string fault;
};

bool SameRequest(const HttpRequest& a, const HttpRequest& b) {
  return a.target == b.target && a.body == b.body && a.headers.method == b.headers.method &&
         a.headers.host == b.headers.host && a.headers.has_origin == b.headers.has_origin &&
         a.headers.origin == b.headers.origin && a.headers.fetch_site == b.headers.fetch_site &&
         a.headers.content_type == b.headers.content_type && a.authorization == b.authorization &&
         a.cookie == b.cookie;
}

// Reads the bytes as a connection does, `piece` at most at a time: whatever has come is parsed
// before more is read, and a request that ends the connection ends the reading.
Framing Frame(const uint8_t* bytes, size_t size, size_t piece) {
  const ServerLimits limits;
  RequestFramer framer(limits);
  Framing framing;
  size_t at = 0;
  for (;;) {
    switch (framer.Advance()) {
      case RequestFramer::Step::kNeedMore: {
        if (at == size) {
          framing.pending = framer.InRequest();
          return framing;
        }
        const boost::asio::mutable_buffer room = framer.Prepare(piece);
        if (room.size() == 0) {
          framing.fault = "the framer wants more but has no room";
          return framing;
        }
        const size_t n = std::min(room.size(), size - at);
        memcpy(room.data(), bytes + at, n);
        framer.Commit(n);
        at += n;
        if (framer.Buffered() > limits.max_buffered_bytes) {
          framing.fault = "the framer holds more than its bound";
          return framing;
        }
        break;
      }
      case RequestFramer::Step::kHeaderRead: break;
      case RequestFramer::Step::kRequest: {
        bool keep_alive = true;
        framing.requests.push_back(framer.TakeRequest(keep_alive));
        framing.keep_alive.push_back(keep_alive);
        if (!keep_alive) return framing;
        break;
      }
      case RequestFramer::Step::kRefused:
        framing.refusal = framer.RefusalStatus();
        if (framing.refusal != 400 && framing.refusal != 413 && framing.refusal != 431 &&
            framing.refusal != 501) {
          framing.fault = "refused with " + std::to_string(framing.refusal);
        }
        return framing;
    }
  }
}

std::string CheckFramingAgrees(const Framing& pieces, const Framing& whole) {
  // A run that broke off has an incomplete list of requests, so its own fault is reported before
  // any comparison.
  if (!pieces.fault.empty()) return pieces.fault;
  if (!whole.fault.empty()) return whole.fault;
  // A malformed header may be found out before its end or only at it: a request the bytes
  // end inside may still be refused.
  const bool refusals_agree = pieces.refusal == whole.refusal ||
                              (pieces.refusal == 0 && pieces.pending) ||
                              (whole.refusal == 0 && whole.pending);
  // A 400 in one run agrees with a pending end in the other, but not with a 431. Equal counts also
  // let the loop below index both runs with the same i.
  if (!refusals_agree || pieces.requests.size() != whole.requests.size()) {
    return "the requests differ with how the bytes arrived";
  }
  for (size_t i = 0; i < pieces.requests.size(); ++i) {
    if (!SameRequest(pieces.requests[i], whole.requests[i]) ||
        pieces.keep_alive[i] != whole.keep_alive[i]) {
      return "request " + std::to_string(i) + " differs with how the bytes arrived";
    }
  }
  return std::string();
}

// What a request without the token could change: the mesh and the status every tab reads.
std::string Observable(ViewSession& session) {
  return session.Mesh(-1) + session.State(std::string()).dump();
}

std::string CheckAnswer(const HttpAnswer& answer) {
  // 101: a tab's socket may open; 426: its address asked for without the upgrade.
  static const int kStatuses[] = {101, 200, 400, 401, 403, 404, 409, 426};
  if (std::find(std::begin(kStatuses), std::end(kStatuses), answer.status) == std::end(kStatuses)) {
    return "answered " + std::to_string(answer.status) + ": " + answer.Body();
  }
  if (answer.content_type.rfind("application/json", 0) == 0) {
    const nlohmann::json body = nlohmann::json::parse(answer.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) return "a JSON answer is no object";
  }
  return std::string();
}

// Answers the request; one to the API without the token is refused and changes nothing.
std::string CheckAnswer(ViewRoutes& routes, const HttpRequest& request, const ApiSecret& secret,
                        ViewSession& session) {
  const bool api = request.target.compare(0, 5, "/api/") == 0;
  if (!api || CarriesSecret(request, secret)) return CheckAnswer(routes.Answer(request));
  const std::string before = Observable(session);
  const HttpAnswer answer = routes.Answer(request);
  if (answer.status != 401 && answer.status != 403) {
    return "answered " + std::to_string(answer.status) + " without the token";
  }
  if (Observable(session) != before) return "a request without the token changed the session";
  return CheckAnswer(answer);
}

}  // namespace

std::string CheckHttpInput(const uint8_t* data, size_t size) {
  if (size == 0) return std::string();
  const size_t piece = 1 + data[0] % 64;
  const Framing framing = Frame(data + 1, size - 1, piece);
  const std::string disagreement =
      CheckFramingAgrees(framing, Frame(data + 1, size - 1, kMaxBufferedBytes));
  if (!disagreement.empty()) return disagreement;

  ViewSession session;
  ViewFiles files;
  files.input_path = KERFMARK_SAMPLE;
  std::string error;
  if (!session.Load(files, error)) return "the sample does not load: " + error;
  const ApiSecret secret = SecretForPort(kFuzzToken, 8470);
  ViewRoutes routes(session, ServedHosts("127.0.0.1", 8470), secret);
  std::string fault;
  for (size_t i = 0; i < framing.requests.size() && fault.empty(); ++i) {
    try {
      fault = CheckAnswer(routes, framing.requests[i], secret, session);
      routes.AfterAnswer();
    } catch (const std::exception& failure) {
      fault = std::string("an answer threw: ") + failure.what();
    }
    if (!fault.empty()) fault = "request " + std::to_string(i) + ": " + fault;
  }
  if (fault.empty()) {
    const std::string mesh = session.Mesh(-1);
    uint32_t magic = 0;
    if (mesh.size() >= 4) memcpy(&magic, mesh.data(), 4);
    if (magic != kMeshMagic) fault = "the mesh block cannot be read";
    if (session.State(std::string()).dump().empty()) fault = "the state cannot be read";
  }
  session.Close();
  return fault;
}

}  // namespace fuzz
