/*
 * Answers the view server's requests by checking them, picking a handler and wrapping the
 * session's result as HTTP or socket text. Answer checks the headers, then the token for API
 * paths, then looks in kRoutes and last among the page's files. Handlers check the form of the
 * input themselves and answer 400 when it is wrong; what the session decides comes back as a
 * PageAnswer with its own status. Pointer events arrive by POST or by socket and meet in Pointer.
 * TakeChange compares the session's change mark with pushed_, the one state kept here between
 * calls that changes.
 */
#include "view/view_routes.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <regex>

#include "frame/pick_radius.h"
#include "mesh_files/number_text.h"
#include "view/page_requests.h"
#include "view/server_secret.h"
#include "view/web_assets.h"

namespace {

using nlohmann::json;

// With a charset the answer reads as UTF-8 text whatever the client guesses.
constexpr const char* kJsonType = "application/json; charset=utf-8";

// Object names are a file's bytes (a .mqo document's are often Shift-JIS): what is not UTF-8
// goes out as U+FFFD rather than failing the whole answer.
HttpAnswer JsonAnswer(int status, const json& body) {
  return HttpAnswer{
      status, kJsonType, body.dump(-1, ' ', false, json::error_handler_t::replace), {}};
}

HttpAnswer JsonAnswer(const PageAnswer& answer) { return JsonAnswer(answer.status, answer.body); }

// Without a '?', find gives npos and substr keeps the whole target.
std::string PathOf(const std::string& target) { return target.substr(0, target.find('?')); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes %XX and turns '+' into a space: "a%2Fb+c" becomes "a/b c", as 2 * 16 + 15 is 47, the
// code of '/'. A broken escape such as "%4" or "%zz" stays as written, so decoding cannot fail.
std::string PercentDecoded(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // The length test keeps both digits inside the text; low is looked up only when high was a
    // digit.
    const int high = text[i] == '%' && i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
    const int low = high >= 0 ? HexDigit(text[i + 2]) : -1;
    if (low >= 0) {
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += text[i] == '+' ? ' ' : text[i];
    }
  }
  return out;
}

// The first value of query parameter `name`; false when it is absent.
bool QueryValue(const std::string& target, const std::string& name, std::string& value) {
  const size_t question = target.find('?');
  if (question == std::string::npos) return false;
  size_t start = question + 1;
  // In "/x?a=1&b=2" the first pair runs from 3 to 6 and the second from 7 to 10, the size.
  // Equality is let in for a '&' at the very end: the last pair is then empty, and the next start
  // is past the size.
  while (start <= target.size()) {
    size_t end = target.find('&', start);
    if (end == std::string::npos) end = target.size();
    const std::string pair = target.substr(start, end - start);
    const size_t equals = pair.find('=');
    // Names are decoded before they are compared. A pair without '=' is a name with an empty
    // value, since substr up to npos takes it all.
    if (PercentDecoded(pair.substr(0, equals)) == name) {
      value = equals == std::string::npos ? std::string() : PercentDecoded(pair.substr(equals + 1));
      return true;
    }
    start = end + 1;
  }
  return false;
}

// The tab a GET asks for, by its client id; empty when it names none. False for an id longer
// than any tab's.
bool ClientOf(const HttpRequest& request, std::string& client) {
  client.clear();
  // The result is not needed: when the parameter is absent, client stays empty, which means no tab
  // was named.
  QueryValue(request.target, "client", client);
  return client.size() <= kMaxClientBytes;
}

const HttpAnswer kLongClient =
    JsonAnswer(400, {{"error", "client is at most " + std::to_string(kMaxClientBytes) + " bytes"}});

bool WholeNumber(const std::string& text, int32_t& out) {
  return ParseWholeInt(text.data(), text.data() + text.size(), out);
}

// The body as a JSON object; false when it is none.
bool ReadBody(const HttpRequest& request, json& body) {
  // The false turns exceptions off, so broken text gives a discarded value. Valid JSON that is not
  // an object, such as [1], is refused as well.
  body = json::parse(request.body, nullptr, false);
  return !body.is_discarded() && body.is_object();
}

const HttpAnswer kNotJson = JsonAnswer(400, {{"error", "the body is not a JSON object"}});

// Fills event only after every check has passed, so a refused body leaves it untouched.
bool ReadPointer(const json& body, PagePointer& event) {
  auto int_field = [&body](const char* key, int64_t& out) {
    // A number written with a fraction is refused, even 2.0, because the parser holds it as
    // floating point.
    if (!body.contains(key) || !body[key].is_number_integer()) return false;
    out = body[key].get<int64_t>();
    return true;
  };
  int64_t x = 0, y = 0, buttons = 0, sequence = 0;
  if (!body.contains("kind") || !body["kind"].is_string() || !body.contains("client") ||
      !body["client"].is_string() || !int_field("x", x) || !int_field("y", y) ||
      !int_field("buttons", buttons) || !int_field("seq", sequence)) {
    return false;
  }
  // The fields were read as 64 bits so that this can refuse 3000000000, which a direct read into
  // 32 bits would have changed silently.
  if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX || buttons < 0 ||
      buttons > INT32_MAX) {
    return false;
  }
  event.kind = body["kind"].get<std::string>();
  event.client = body["client"].get<std::string>();
  event.x = static_cast<int32_t>(x);
  event.y = static_cast<int32_t>(y);
  event.buttons = static_cast<int32_t>(buttons);
  event.sequence = sequence;
  // Optional, unlike the fields above: absent or not a boolean counts as false, not as an error.
  event.patch_pushed =
      body.contains("socket") && body["socket"].is_boolean() && body["socket"].get<bool>();
  return true;
}

// What the page keeps to and speaks of, as the server holds it: the knife's pick radius, the
// longest tab id and a tab's view size.
json PageRules() {
  // Braces around two plain numbers make a JSON array, so view_pixels goes out as [min, max],
  // while the outer pairs that begin with a string make an object.
  return {{"pick_radius", kPickRadiusPixels},
          {"client_bytes", kMaxClientBytes},
          {"view_pixels", {kMinTabViewPixels, kMaxTabViewPixels}}};
}

HttpAnswer Asset(const std::string& path) {
  const WebAsset* asset = FindWebAsset(path.c_str());
  if (asset == nullptr) return HttpAnswer{404, "", "", {}};
  // The size is passed along so that a zero byte in an asset does not end the body early.
  return HttpAnswer{200,
                    asset->content_type,
                    std::string(reinterpret_cast<const char*>(asset->data), asset->size),
                    {}};
}

}  // namespace

// The content policy makes browsers refuse inline scripts and styles, so the page has to load both
// from files of this server.
const std::vector<std::pair<std::string, std::string>> kAnswerFields = {
    {"Cache-Control", "no-store"},
    {"X-Content-Type-Options", "nosniff"},
    {"X-Frame-Options", "DENY"},
    {"Content-Security-Policy", "default-src 'self'; style-src 'self'; frame-ancestors 'none'"},
    // The page's address holds the token.
    {"Referrer-Policy", "no-referrer"},
};

struct ViewRoutes::Route {
  const char* method;  // "GET" also answers HEAD
  const char* path;
  HttpAnswer (ViewRoutes::*answer)(const HttpRequest&);
};

// Both Answer and ApiRequests walk this table, so a request added here is served and listed at
// once. Paths are compared whole and without their query.
const ViewRoutes::Route ViewRoutes::kRoutes[] = {
    {"GET", "/api/state", &ViewRoutes::State},    {"GET", "/api/mesh", &ViewRoutes::Mesh},
    {"GET", "/api/obj", &ViewRoutes::Obj},        {"GET", "/api/vertex", &ViewRoutes::Vertex},
    {"POST", "/api/event", &ViewRoutes::Event},   {"POST", "/api/leave", &ViewRoutes::Leave},
    {"POST", "/api/camera", &ViewRoutes::Camera}, {"POST", "/api/undo", &ViewRoutes::Undo},
    {"POST", "/api/redo", &ViewRoutes::Redo},     {"POST", "/api/save", &ViewRoutes::Save},
    {"POST", "/api/weld", &ViewRoutes::Weld},     {"POST", "/api/objects", &ViewRoutes::Objects},
    {"GET", "/api/socket", &ViewRoutes::Socket},
};

ViewRoutes::ViewRoutes(ViewSession& session, std::vector<std::string> hosts, ApiSecret secret)
    : session_(session), hosts_(std::move(hosts)), secret_(std::move(secret)) {}

std::vector<std::string> ViewRoutes::ApiRequests() {
  std::vector<std::string> requests;
  for (const Route& route : kRoutes)
    requests.push_back(std::string(route.method) + " " + route.path);
  return requests;
}

HttpAnswer ViewRoutes::Answer(const HttpRequest& request) {
  // Comes before the token check and covers the page's files too, so a request with the wrong
  // headers gets 403 whether or not it carries the token.
  const std::string reason = RefusalReason(request.headers, hosts_);
  if (!reason.empty()) return JsonAnswer(403, {{"error", reason}});
  const std::string path = PathOf(request.target);
  // Only API paths need the token; the page and its assets have to load without it.
  if (path.compare(0, 5, "/api/") == 0 && !CarriesSecret(request, secret_)) {
    HttpAnswer refused = JsonAnswer(
        401, {{"error",
               "no token: open the address the server printed, or send Authorization: Bearer "
               "TOKEN"}});
    refused.fields.emplace_back("WWW-Authenticate", "Bearer");
    return refused;
  }
  // HEAD is looked up as GET, and the handlers run the same for both.
  const std::string method = request.headers.method == "HEAD" ? "GET" : request.headers.method;
  for (const Route& route : kRoutes) {
    // A known path with the wrong method matches no route and ends as 404, not 405.
    if (path == route.path && method == route.method) return (this->*route.answer)(request);
  }
  // Static, so the expression is compiled once. It allows a single name of lower-case letters and
  // underscores, so a path with a digit, a hyphen or a second slash is answered 404.
  static const std::regex kAssetPath(R"(/[a-z_]+\.(js|css|html|svg))");
  if (method == "GET" && path == "/") return Page(request);
  if (method == "GET" && std::regex_match(path, kAssetPath)) return Asset(path);
  return HttpAnswer{404, "", "", {}};
}

void ViewRoutes::AfterAnswer() { session_.SettleBaseline(); }

std::vector<TabMessage> ViewRoutes::TakeChange() {
  const std::array<int64_t, 4> mark = session_.ChangeMark();
  // pushed_ starts as four times -1, so the first call pushes unless the session's mark is the
  // same.
  if (mark == pushed_) return {};
  std::vector<TabMessage> messages;
  // The change from what the tabs were last pushed, or all of it when that is no one step.
  if (mark[0] != pushed_[0]) messages.push_back({session_.SharedMesh(pushed_[0]), true});
  // JsonAnswer is used for its text alone, which has bytes that are not UTF-8 replaced already;
  // the status 200 is dropped.
  messages.push_back(
      {std::make_shared<const std::string>(JsonAnswer(200, {{"status", session_.Status()}}).body),
       false});
  // Set last, because SharedMesh above needs the old pushed_[0] as the start of the change.
  pushed_ = mark;
  return messages;
}

// Checked here like every API request; the connection then hands its socket over.
HttpAnswer ViewRoutes::Socket(const HttpRequest& request) {
  std::string client;
  if (!ClientOf(request, client)) return kLongClient;
  // The empty 101 tells the connection that the upgrade may go ahead; the id was checked first, so
  // TabOf need not check its length again.
  if (request.websocket) return HttpAnswer{101, "", "", {}};
  HttpAnswer refused = JsonAnswer(426, {{"error", "this is a WebSocket: ask for an upgrade"}});
  refused.fields.emplace_back("Upgrade", "websocket");
  return refused;
}

std::string ViewRoutes::TabOf(const HttpRequest& upgrade) {
  std::string client;
  ClientOf(upgrade, client);
  return client;
}

// The page, which anyone who reaches the port may read; opened with the right token, it also
// gets the cookie its API requests carry.
HttpAnswer ViewRoutes::Page(const HttpRequest& request) {
  HttpAnswer page = Asset("/index.html");
  std::string token;
  if (QueryValue(request.target, "token", token) && SameSecret(token, secret_.token)) {
    page.fields.emplace_back("Set-Cookie", SecretCookie(secret_));
  }
  return page;
}

HttpAnswer ViewRoutes::State(const HttpRequest& request) {
  std::string client;
  if (!ClientOf(request, client)) return kLongClient;
  json state = session_.State(client);
  // Added here because the limits are constants of the server and not part of the session's state.
  state["rules"] = PageRules();
  return JsonAnswer(200, state);
}

HttpAnswer ViewRoutes::Mesh(const HttpRequest& request) {
  // Stays -2 when the query has no since, and SharedMesh is asked with that. A since that is given
  // but is not a whole number is refused.
  int32_t since = -2;
  std::string text;
  if (QueryValue(request.target, "since", text) && !WholeNumber(text, since)) {
    return JsonAnswer(400, {{"error", "since is a revision number"}});
  }
  HttpAnswer answer{200, "application/octet-stream", std::string(), {}};
  // The mesh goes out through shared_body, so the plain body above is left empty.
  answer.shared_body = session_.SharedMesh(since);
  return answer;
}

HttpAnswer ViewRoutes::Obj(const HttpRequest&) {
  // The download is in the format the mesh was read in; a .mqo document has no media type.
  const std::string name = session_.DownloadName();
  // The size test keeps the subtraction from wrapping on a name shorter than four characters. The
  // match is case-sensitive: "a.obj" is sent as model/obj, "a.OBJ" as plain bytes.
  const bool obj = name.size() >= 4 && name.compare(name.size() - 4, 4, ".obj") == 0;
  HttpAnswer answer{200,
                    obj ? "model/obj" : "application/octet-stream",
                    std::string(),
                    {{"Content-Disposition", "attachment; filename=\"" + name + "\""}}};
  answer.shared_body = session_.SharedObjText();
  return answer;
}

HttpAnswer ViewRoutes::Vertex(const HttpRequest& request) {
  int32_t object = -1, vertex = -1;
  std::string object_text, vertex_text;
  // The results are ignored because a missing parameter leaves its text empty, and the number
  // check below judges that text.
  QueryValue(request.target, "object", object_text);
  QueryValue(request.target, "vertex", vertex_text);
  if (!WholeNumber(object_text, object) || !WholeNumber(vertex_text, vertex)) {
    return JsonAnswer(400, {{"error", "object and vertex are numbers"}});
  }
  std::string client;
  if (!ClientOf(request, client)) return kLongClient;
  Point3 screen{};
  if (!session_.ProjectVertex(client, object, vertex, screen)) {
    return JsonAnswer(404, {{"error", "no such vertex"}});
  }
  return JsonAnswer(200, {{"x", screen.x}, {"y", screen.y}, {"depth", screen.z}});
}

HttpAnswer ViewRoutes::Event(const HttpRequest& request) {
  json body;
  if (!ReadBody(request, body)) return kNotJson;
  PagePointer event;
  if (!ReadPointer(body, event)) {
    return JsonAnswer(400, {{"error", "kind, x, y, buttons, client and seq"}});
  }
  return JsonAnswer(Pointer(event));
}

// The one way into the session for both Event and SocketEvent, so both answers carry host_ms. The
// steady clock keeps a change of the system time out of the measurement.
PageAnswer ViewRoutes::Pointer(PagePointer& event) {
  const auto started = std::chrono::steady_clock::now();
  PageAnswer answer = session_.Pointer(event);
  // The host's share of the page's latency: the plug-in's event, redraw and the edit record.
  answer.body["host_ms"] =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  return answer;
}

// Every outcome becomes a reply text, refusals included, so a bad message is answered and does not
// throw. The message {"seq":7} gets back seq 7 with code 400 and the error.
std::string ViewRoutes::SocketEvent(const std::string& client, const std::string& text) {
  const json body = json::parse(text, nullptr, false);
  json seq = nullptr;
  // Read before the event is checked, so that the page can match even a refusal to what it sent;
  // null when there is no whole number to return.
  if (body.is_object() && body.contains("seq") && body["seq"].is_number_integer()) {
    seq = body["seq"];
  }
  PagePointer event;
  PageAnswer answer;
  if (!body.is_object()) {
    answer = {400, {{"error", "the message is not a JSON object"}}};
  } else if (!ReadPointer(body, event)) {
    answer = {400, {{"error", "kind, x, y, buttons, client and seq"}}};
  } else if (event.client != client) {
    // A socket speaks for the tab it was opened for, and no other.
    answer = {403, {{"error", "this socket belongs to another tab"}}};
  } else {
    // The change always comes down this socket, pushed ahead of the answer.
    event.patch_pushed = true;
    answer = Pointer(event);
  }
  // The status goes into "code", since a socket message has no status line of its own.
  return json{{"seq", seq}, {"code", answer.status}, {"answer", answer.body}}.dump(
      -1, ' ', false, json::error_handler_t::replace);
}

HttpAnswer ViewRoutes::Leave(const HttpRequest& request) {
  json body;
  if (!ReadBody(request, body)) return kNotJson;
  // Here the client must be given, while the commands that go through Command may leave it out.
  if (!body.contains("client") || !body["client"].is_string()) {
    return JsonAnswer(400, {{"error", "client is needed"}});
  }
  return JsonAnswer(session_.Leave(body["client"].get<std::string>()));
}

HttpAnswer ViewRoutes::Camera(const HttpRequest& request) {
  json body;
  if (!ReadBody(request, body)) return kNotJson;
  CameraRequest camera;
  std::string why;
  // ReadCameraRequest says in why what is wrong with the body, and that text goes to the page as
  // the error.
  if (!ReadCameraRequest(body, camera, why)) return JsonAnswer(400, {{"error", why}});
  return JsonAnswer(session_.Camera(camera));
}

HttpAnswer ViewRoutes::Objects(const HttpRequest& request) {
  json body;
  if (!ReadBody(request, body)) return kNotJson;
  ObjectRequest objects;
  std::string why;
  if (!ReadObjectRequest(body, objects, why)) return JsonAnswer(400, {{"error", why}});
  return JsonAnswer(session_.Objects(objects));
}

// A command of the page's tab: its body is a JSON object with an optional "client".
HttpAnswer ViewRoutes::Command(const HttpRequest& request,
                               PageAnswer (ViewSession::*operation)(const std::string& client)) {
  json body;
  if (!ReadBody(request, body)) return kNotJson;
  std::string client;
  if (!ReadClient(body, client)) return JsonAnswer(400, {{"error", "client is a string"}});
  // The operation is a pointer to a session method, so Undo, Redo and Weld share these checks and
  // differ only in the method they pass.
  return JsonAnswer((session_.*operation)(client));
}

HttpAnswer ViewRoutes::Undo(const HttpRequest& request) {
  return Command(request, &ViewSession::Undo);
}

HttpAnswer ViewRoutes::Redo(const HttpRequest& request) {
  return Command(request, &ViewSession::Redo);
}

// Does not go through Command, because the session's Save takes a second argument, read from the
// same body.
HttpAnswer ViewRoutes::Save(const HttpRequest& request) {
  json body;
  if (!ReadBody(request, body)) return kNotJson;
  std::string client;
  if (!ReadClient(body, client)) return JsonAnswer(400, {{"error", "client is a string"}});
  // "replace": true writes over a file another program changed, once the page has asked.
  const auto replace = body.find("replace");
  // The string "true" is refused, not read as a yes, since the answer decides whether a file is
  // written over.
  if (replace != body.end() && !replace->is_boolean()) {
    return JsonAnswer(400, {{"error", "replace is true or false"}});
  }
  // Without the field, replace is false; the test against end() has to come first, as that
  // iterator must not be read.
  return JsonAnswer(session_.Save(client, replace != body.end() && replace->get<bool>()));
}

HttpAnswer ViewRoutes::Weld(const HttpRequest& request) {
  return Command(request, &ViewSession::Weld);
}
