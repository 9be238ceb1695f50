#include "view/web_server.h"

#include <httplib.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "cli/number_text.h"
#include "view/page_requests.h"
#include "view/request_checks.h"
#include "view/web_assets.h"

extern char** environ;

namespace {

using nlohmann::json;

constexpr size_t kMaxRequestBytes = 16 * 1024;  // the largest body the page sends is a few dozen
constexpr int kPortsTried = 32;
// With a charset, the library leaves answers uncompressed: on the loopback, compressing a cut's
// answer costs more time than sending it.
constexpr const char* kJsonType = "application/json; charset=utf-8";

void SendJson(httplib::Response& response, const PageAnswer& answer) {
  response.status = answer.status;
  response.set_content(answer.body.dump(), kJsonType);
}

// The body as a JSON object, or null after answering 400.
bool ReadBody(const httplib::Request& request, httplib::Response& response, json& body) {
  body = json::parse(request.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) {
    SendJson(response, PageAnswer{400, {{"error", "the body is not a JSON object"}}});
    return false;
  }
  return true;
}

bool ReadPointer(const json& body, PagePointer& event) {
  auto int_field = [&body](const char* key, int64_t& out) {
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
  return true;
}

bool WholeNumber(const std::string& text, int32_t& out) {
  return ParseWholeInt(text.data(), text.data() + text.size(), out);
}

void OpenBrowser(const std::string& url, std::ostream& err) {
  // No shell: the address is one argument of the desktop's opener.
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) !=
      0) {
    err << "kerfmark: note: could not start a browser; open " << url << "\n";
    return;
  }
  std::thread([child] { waitpid(child, nullptr, 0); }).detach();
}

}  // namespace

sigset_t BlockStopSignals() {
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  return stop_signals;
}

int ServeView(ViewSession& session, HostThread& host, const ServerSetup& setup, std::ostream& out,
              std::ostream& err) {
  const sigset_t stop_signals = BlockStopSignals();

  httplib::Server server;
  server.set_payload_max_length(kMaxRequestBytes);
  server.set_keep_alive_max_count(100000);
  // Small answers go out at once rather than waiting for the page's acknowledgement.
  server.set_tcp_nodelay(true);
  int port = setup.port;
  bool bound = false;
  if (setup.port_given && setup.port == 0) {
    port = server.bind_to_any_port(setup.listen_host);
    bound = port > 0;
  } else {
    const int first = setup.port_given ? setup.port : kDefaultViewPort;
    const int tries = setup.port_given ? 1 : kPortsTried;
    for (int i = 0; i < tries && !bound; ++i) {
      port = first + i;
      bound = server.bind_to_port(setup.listen_host, port);
    }
  }
  if (!bound) {
    err << "kerfmark: cannot listen on " << setup.listen_host << " port "
        << (setup.port_given ? std::to_string(setup.port) : std::to_string(kDefaultViewPort) + "+")
        << "\n";
    return 1;
  }
  const std::vector<std::string> hosts = ServedHosts(setup.listen_host, port);

  server.set_pre_routing_handler(
      [&hosts](const httplib::Request& request, httplib::Response& response) {
        RequestHeaders headers;
        headers.method = request.method;
        headers.host = request.get_header_value("Host");
        headers.has_origin = request.has_header("Origin");
        headers.origin = request.get_header_value("Origin");
        headers.fetch_site = request.get_header_value("Sec-Fetch-Site");
        headers.content_type = request.get_header_value("Content-Type");
        response.set_header("Cache-Control", "no-store");
        response.set_header("X-Content-Type-Options", "nosniff");
        response.set_header("X-Frame-Options", "DENY");
        response.set_header("Content-Security-Policy",
                            "default-src 'self'; style-src 'self'; frame-ancestors 'none'");
        const std::string reason = RefusalReason(headers, hosts);
        if (reason.empty()) return httplib::Server::HandlerResponse::Unhandled;
        response.status = 403;
        response.set_content(json{{"error", reason}}.dump(), kJsonType);
        return httplib::Server::HandlerResponse::Handled;
      });

  auto serve_asset = [](const char* path, httplib::Response& response) {
    const WebAsset* asset = FindWebAsset(path);
    if (asset == nullptr) {
      response.status = 404;
      return;
    }
    response.set_content(reinterpret_cast<const char*>(asset->data), asset->size,
                         asset->content_type);
  };
  server.Get("/", [&](const httplib::Request&, httplib::Response& response) {
    serve_asset("/index.html", response);
  });
  server.Get(R"(/[a-z_]+\.(js|css|html))",
             [&](const httplib::Request& request, httplib::Response& response) {
               serve_asset(request.path.c_str(), response);
             });
  server.Get("/api/state", [&](const httplib::Request& request, httplib::Response& response) {
    json state;
    const std::string client = request.get_param_value("client");
    host.Run([&] { state = session.State(client); });
    response.set_content(state.dump(), kJsonType);
  });
  server.Get("/api/mesh", [&](const httplib::Request& request, httplib::Response& response) {
    int32_t since = -2;
    if (request.has_param("since") && !WholeNumber(request.get_param_value("since"), since)) {
      SendJson(response, PageAnswer{400, {{"error", "since is a revision number"}}});
      return;
    }
    std::string mesh;
    host.Run([&] { mesh = session.Mesh(since); });
    response.set_content(mesh, "application/octet-stream");
  });
  server.Get("/api/obj", [&](const httplib::Request&, httplib::Response& response) {
    std::string text, name;
    host.Run([&] {
      text = session.ObjText();
      name = session.DownloadName();
    });
    response.set_header("Content-Disposition", "attachment; filename=\"" + name + "\"");
    response.set_content(text, "model/obj");
  });
  server.Get("/api/vertex", [&](const httplib::Request& request, httplib::Response& response) {
    int32_t object = -1, vertex = -1;
    if (!WholeNumber(request.get_param_value("object"), object) ||
        !WholeNumber(request.get_param_value("vertex"), vertex)) {
      SendJson(response, PageAnswer{400, {{"error", "object and vertex are numbers"}}});
      return;
    }
    Point3 screen{};
    bool found = false;
    const std::string client = request.get_param_value("client");
    host.Run([&] { found = session.ProjectVertex(client, object, vertex, screen); });
    if (!found) {
      SendJson(response, PageAnswer{404, {{"error", "no such vertex"}}});
      return;
    }
    SendJson(response, PageAnswer{200, {{"x", screen.x}, {"y", screen.y}, {"depth", screen.z}}});
  });
  server.Post("/api/event", [&](const httplib::Request& request, httplib::Response& response) {
    json body;
    if (!ReadBody(request, response, body)) return;
    PagePointer event;
    if (!ReadPointer(body, event)) {
      SendJson(response, PageAnswer{400, {{"error", "kind, x, y, buttons, client and seq"}}});
      return;
    }
    PageAnswer answer;
    const auto started = std::chrono::steady_clock::now();
    host.Run([&] { answer = session.Pointer(event); });
    // The host's share of the page's latency: the plug-in's event, redraw and the edit record.
    answer.body["host_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    SendJson(response, answer);
    host.Post([&session] { session.SettleBaseline(); });
  });
  server.Post("/api/leave", [&](const httplib::Request& request, httplib::Response& response) {
    json body;
    if (!ReadBody(request, response, body)) return;
    if (!body.contains("client") || !body["client"].is_string()) {
      SendJson(response, PageAnswer{400, {{"error", "client is needed"}}});
      return;
    }
    PageAnswer answer;
    host.Run([&] { answer = session.Leave(body["client"].get<std::string>()); });
    SendJson(response, answer);
  });
  server.Post("/api/camera", [&](const httplib::Request& request, httplib::Response& response) {
    json body;
    if (!ReadBody(request, response, body)) return;
    CameraRequest camera;
    std::string why;
    if (!ReadCameraRequest(body, camera, why)) {
      SendJson(response, PageAnswer{400, {{"error", why}}});
      return;
    }
    PageAnswer answer;
    host.Run([&] { answer = session.Camera(camera); });
    SendJson(response, answer);
  });
  server.Post("/api/objects", [&](const httplib::Request& request, httplib::Response& response) {
    json body;
    if (!ReadBody(request, response, body)) return;
    ObjectRequest objects;
    std::string why;
    if (!ReadObjectRequest(body, objects, why)) {
      SendJson(response, PageAnswer{400, {{"error", why}}});
      return;
    }
    PageAnswer answer;
    host.Run([&] { answer = session.Objects(objects); });
    SendJson(response, answer);
  });
  auto command = [&](const char* path,
                     PageAnswer (ViewSession::*operation)(const std::string& client)) {
    server.Post(path, [&, operation](const httplib::Request& request, httplib::Response& response) {
      json body;
      if (!ReadBody(request, response, body)) return;
      std::string client;
      if (!ReadClient(body, client)) {
        SendJson(response, PageAnswer{400, {{"error", "client is a string"}}});
        return;
      }
      PageAnswer answer;
      host.Run([&] { answer = (session.*operation)(client); });
      SendJson(response, answer);
    });
  };
  command("/api/undo", &ViewSession::Undo);
  command("/api/redo", &ViewSession::Redo);
  command("/api/weld", &ViewSession::Weld);
  command("/api/save", &ViewSession::Save);

  std::atomic<bool> stopping{false};
  std::thread stopper([&server, &stopping, stop_signals] {
    int signal_number = 0;
    sigwait(&stop_signals, &signal_number);
    stopping = true;
    server.stop();
  });

  const std::string url = "http://" + (hosts.size() > 2 ? hosts.back() : hosts.front()) + "/";
  out << "kerfmark view: serving on " << url << " (Ctrl-C stops)" << std::endl;
  if (setup.open_browser) OpenBrowser(url, err);
  const bool served = server.listen_after_bind();
  if (!stopping) pthread_kill(stopper.native_handle(), SIGTERM);  // the server stopped itself
  stopper.join();
  out << "kerfmark view: stopped" << std::endl;
  return served ? 0 : 1;
}
