#include "view/view_server.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "tests/view/raw_client.h"
#include "tests/view/served_sample.h"

namespace {

using std::chrono::milliseconds;
using view_test::ChunkedPost;
using view_test::PageRequest;
using view_test::RawClient;
using view_test::ServedSample;
using view_test::WriteGrid;

// A socket listening on 127.0.0.1 at a free port that lets other sockets listen on it too.
int SharingListener(int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  const int yes = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &where.sin_addr);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0 ||
      listen(fd, 4) != 0) {
    close(fd);
    return -1;
  }
  socklen_t size = sizeof where;
  getsockname(fd, reinterpret_cast<sockaddr*>(&where), &size);
  port = ntohs(where.sin_port);
  return fd;
}

TEST(ViewServerPort, APortInUseIsNeverShared) {
  int taken = 0;
  const int other = SharingListener(taken);
  ASSERT_GE(other, 0);
  ViewSession session;
  HostThread host;
  {
    // Given: that port or nothing, and the message names it.
    ViewServer server(session, host);
    std::string error;
    EXPECT_FALSE(server.Listen("127.0.0.1", taken, 1, error));
    EXPECT_NE(error.find("127.0.0.1 port " + std::to_string(taken) + ":"), std::string::npos)
        << error;
  }
  {
    // The default: the next free one.
    ViewServer server(session, host);
    std::string error;
    ASSERT_TRUE(server.Listen("127.0.0.1", taken, 32, error)) << error;
    EXPECT_NE(server.listening_port(), taken);
    EXPECT_GT(server.listening_port(), taken);
    // And no one else may listen on the server's port, however they ask.
    int same = server.listening_port();
    const int intruder = SharingListener(same);
    EXPECT_LT(intruder, 0) << "a second socket listens on port " << same;
    if (intruder >= 0) close(intruder);
  }
  close(other);
}

ServerLimits ShortLimits() {
  ServerLimits limits;
  limits.idle_timeout = milliseconds(400);
  limits.header_timeout = milliseconds(400);
  limits.body_timeout = milliseconds(400);
  limits.write_timeout = milliseconds(400);
  limits.linger_timeout = milliseconds(400);
  return limits;
}

// A JSON object of exactly `bytes` bytes.
std::string JsonOfSize(size_t bytes) { return "{\"a\":\"" + std::string(bytes - 8, 'x') + "\"}"; }

// Sends `bytes`, then `drip` every 100 ms until the server closes the connection or 3 s pass.
// True when it closed.
bool ClosesWhileDripping(RawClient& client, const std::string& bytes, const std::string& drip) {
  client.Send(bytes);
  for (int i = 0; i < 30; ++i) {
    if (client.ClosedWithin(milliseconds(100))) return true;
    if (!drip.empty() && !client.Send(drip)) return true;
  }
  return false;
}

// Each byte limit, just within and just past it: past it the request is refused at once (before
// a body is sent whole), within it the request is answered.
TEST(ViewServerLimits, EachByteLimitRefusesWhatCrossesIt) {
  ServedSample served;
  const int port = served.port();
  const std::string host = "Host: 127.0.0.1:" + std::to_string(port) +
                           "\r\nAuthorization: Bearer " + view_test::kTestToken + "\r\n";
  auto with_header_of = [&](size_t bytes) {
    const std::string start = "GET /api/state HTTP/1.1\r\n" + host + "X-Pad: ";
    return start + std::string(bytes - start.size() - 4, 'p') + "\r\n\r\n";
  };
  auto sized_post_header = [&](size_t length) {
    return "POST /api/undo HTTP/1.1\r\n" + host +
           "Origin: http://127.0.0.1:" + std::to_string(port) +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(length) +
           "\r\n\r\n";
  };
  struct Case {
    const char* name;
    std::string bytes;
    int status;
  } cases[] = {
      {"a header at the bound", with_header_of(kMaxHeaderBytes), 200},
      {"a header past the bound", with_header_of(kMaxHeaderBytes + 1), 431},
      {"a sized body at the bound",
       PageRequest(port, "POST", "/api/undo", JsonOfSize(kMaxBodyBytes)), 409},
      {"a sized body past the bound, its header alone", sized_post_header(kMaxBodyBytes + 1), 413},
      {"a chunked body at the bound",
       ChunkedPost(port, "/api/undo", JsonOfSize(kMaxBodyBytes), 1000), 409},
      {"a chunked body past the bound, unfinished",
       ChunkedPost(port, "/api/undo", JsonOfSize(40000), 1000, false), 413},
      {"a chunked body past the bound in one chunk, its size line alone",
       ChunkedPost(port, "/api/undo", "", 1, false) + "4001\r\n", 413},
      {"a chunk size line that never ends",
       ChunkedPost(port, "/api/undo", "", 1, false) + "1;" + std::string(kMaxBufferedBytes, 'e'),
       400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawClient client(port);
    ASSERT_TRUE(client.connected());
    client.Send(c.bytes);
    std::string body;
    EXPECT_EQ(client.ReadAnswer(&body), c.status) << body;
    if (c.status >= 400 && c.status != 409) {
      EXPECT_NE(client.LastHeader().find("connection: close"), std::string::npos);
      EXPECT_TRUE(client.ClosedWithin(milliseconds(2000)));
    }
  }
}

// Each timeout: a client that keeps sending a byte now and then is cut off all the same.
TEST(ViewServerLimits, EachTimeoutClosesTheConnectionThatCrossesIt) {
  ServedSample served(ShortLimits());
  const int port = served.port();
  const std::string get = PageRequest(port, "GET", "/api/state");
  struct Case {
    const char* name;
    std::string bytes, drip;
  } cases[] = {
      {"idle, nothing sent", "", ""},
      {"a header sent a line at a time", "GET /api/state HTTP/1.1\r\n", "X-Slow: 1\r\n"},
      {"a body sent a byte at a time", "POST /api/undo HTTP/1.1\r\nContent-Length: 100\r\n\r\n{",
       " "},
      {"a refused body that goes on and on, past the linger time",
       ChunkedPost(port, "/api/undo", JsonOfSize(40000), 1000, false),
       "3e8\r\n" + std::string(1000, ' ') + "\r\n"},
      {"idle after an answer", get, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawClient client(port);
    ASSERT_TRUE(client.connected());
    EXPECT_TRUE(ClosesWhileDripping(client, c.bytes, c.drip));
  }
}

TEST(ViewServerLimits, AnAnswerTheClientDoesNotReadTimesOut) {
  // A grid of 200 x 200 quads, so that a few of its answers fill the sockets' buffers.
  const std::string grid = WriteGrid(200);
  ServedSample served(ShortLimits(), grid);
  RawClient client(served.port(), "127.0.0.1", 4096);
  // Far more answers than the sockets' buffers hold, asked for without reading any: the
  // server's write waits, until it gives up on the client and closes.
  constexpr int kAsked = 100000;
  const std::string get = PageRequest(served.port(), "GET", "/api/obj");
  std::thread asker([&] {
    for (int i = 0; i < kAsked && client.Send(get); ++i) {
    }
  });
  bool hung_up = false;
  for (int i = 0; i < 200 && !hung_up; ++i) {
    std::this_thread::sleep_for(milliseconds(50));
    hung_up = client.HungUp();
  }
  EXPECT_TRUE(hung_up);
  client.Shut();
  asker.join();
  std::remove(grid.c_str());
}

// Answers waiting unread share one copy of a mesh text; past the bound of unread answers
// another text is refused with 503 rather than held, until the unread one goes.
TEST(ViewServerLimits, UnreadAnswersShareOneCopyWithinTheirBound) {
  // Its OBJ text is many times what the sockets' buffers hold, so an unread answer stays
  // unwritten.
  const std::string grid = WriteGrid(500);
  ServerLimits limits;
  limits.max_unread_answer_bytes = 1;  // beside one held text, no other
  ServedSample served(limits, grid);
  const int port = served.port();
  std::string download;
  served.OnHost([&] { download = served.session().ObjText(); });
  auto unread = std::make_unique<RawClient>(port, "127.0.0.1", 4096);
  unread->Send(PageRequest(port, "GET", "/api/obj"));
  RawClient reader(port);
  // The same text again: shared with the unread answer, so within the bound.
  reader.Send(PageRequest(port, "GET", "/api/obj"));
  std::string body;
  ASSERT_EQ(reader.ReadAnswer(&body, milliseconds(20000)), 200);
  EXPECT_TRUE(body == download) << body.size() << " bytes, not " << download.size();
  reader.Send(PageRequest(port, "GET", "/api/mesh"));
  EXPECT_EQ(reader.ReadAnswer(&body), 503) << body;
  EXPECT_NE(reader.LastHeader().find("retry-after:"), std::string::npos);
  // The page's other answers are no mesh text: never refused for it.
  reader.Send(PageRequest(port, "GET", "/api/state"));
  EXPECT_EQ(reader.ReadAnswer(), 200);
  unread.reset();
  int status = 0;
  for (int i = 0; i < 100 && status != 200; ++i) {
    reader.Send(PageRequest(port, "GET", "/api/mesh"));
    status = reader.ReadAnswer(nullptr, milliseconds(20000));
    if (status != 200) std::this_thread::sleep_for(milliseconds(20));
  }
  EXPECT_EQ(status, 200);
  std::remove(grid.c_str());
}

// At the bound of one client's connections, a new one closes that client's connection that has
// waited longest, so that the page gets in however many connections others hold open.
TEST(ViewServerLimits, ConnectionBoundsCloseTheLongestWaiting) {
  struct Case {
    const char* name;
    int per_client, total;
    const char* holders[3];  // source addresses of three connections held open, oldest first
  } cases[] = {
      {"one client's bound", 3, 100, {"127.0.0.1", "127.0.0.1", "127.0.0.1"}},
      {"the bound of all", 100, 3, {"127.0.0.2", "127.0.0.3", "127.0.0.4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServerLimits limits;
    limits.max_connections_per_client = c.per_client;
    limits.max_connections = c.total;
    ServedSample served(limits);
    std::vector<std::unique_ptr<RawClient>> holders;
    for (const char* from : c.holders) {
      holders.push_back(std::make_unique<RawClient>(served.port(), from));
      holders.back()->Send("GET /api/state HTTP/1.1\r\n");
      std::this_thread::sleep_for(milliseconds(20));  // each one waits longer than the next
    }
    RawClient page(served.port());
    page.Send(PageRequest(served.port(), "GET", "/api/state"));
    EXPECT_EQ(page.ReadAnswer(), 200);
    EXPECT_TRUE(holders[0]->ClosedWithin(milliseconds(1000)));
    EXPECT_FALSE(holders[1]->ClosedWithin(milliseconds(100)));
    EXPECT_FALSE(holders[2]->ClosedWithin(milliseconds(100)));
  }
}

TEST(ViewServerLimits, AConnectionBeingAnsweredIsNeverTheOneClosed) {
  ServerLimits limits;
  limits.max_connections_per_client = 2;
  ServedSample served(limits);
  // The host is busy, so the first request waits there.
  std::thread busy(
      [&served] { served.OnHost([] { std::this_thread::sleep_for(milliseconds(500)); }); });
  std::this_thread::sleep_for(milliseconds(50));
  RawClient answered(served.port());
  answered.Send(PageRequest(served.port(), "GET", "/api/state"));
  std::this_thread::sleep_for(milliseconds(50));
  RawClient waiting(served.port());
  waiting.Send("GET /api/state HTTP/1.1\r\n");
  std::this_thread::sleep_for(milliseconds(50));
  RawClient newcomer(served.port());
  newcomer.Send(PageRequest(served.port(), "GET", "/api/state"));
  EXPECT_EQ(answered.ReadAnswer(), 200);
  EXPECT_EQ(newcomer.ReadAnswer(), 200);
  EXPECT_TRUE(waiting.ClosedWithin(milliseconds(1000)));
  busy.join();
}

TEST(ViewServerRequests, PipelinedRequestsAreAnsweredInOrder) {
  ServedSample served;
  const int port = served.port();
  RawClient client(port);
  client.Send(PageRequest(port, "GET", "/api/state") +
              PageRequest(port, "GET", "/api/mesh?since=x") + PageRequest(port, "GET", "/nothing") +
              PageRequest(port, "POST", "/api/undo", "{}") + PageRequest(port, "GET", "/app.js"));
  for (int status : {200, 400, 404, 409, 200}) EXPECT_EQ(client.ReadAnswer(), status);
  // Connection: close ends the connection after its answer; what follows it is not answered.
  const std::string get = PageRequest(port, "GET", "/api/state");
  client.Send(std::string(get).insert(get.find("\r\n") + 2, "Connection: close\r\n") +
              PageRequest(port, "GET", "/api/state"));
  EXPECT_EQ(client.ReadAnswer(), 200);
  EXPECT_NE(client.LastHeader().find("connection: close"), std::string::npos);
  EXPECT_TRUE(client.ClosedWithin(milliseconds(2000)));
}

// What browsers never send is refused at once, never read in a way the checks did not see.
TEST(ViewServerRequests, WhatBrowsersNeverSendIsRefusedAtOnce) {
  ServedSample served;
  const int port = served.port();
  const std::string get = PageRequest(port, "GET", "/api/state");
  const std::string after_host = "\r\nAuthorization:";
  auto with_field = [](std::string request, const std::string& field) {
    return request.insert(request.find("\r\n") + 2, field + "\r\n");
  };
  auto coded = [&](const std::string& coding) {
    std::string post = ChunkedPost(port, "/api/undo", "{}", 1);
    const std::string chunked = "Transfer-Encoding: chunked";
    return post.replace(post.find(chunked), chunked.size(), "Transfer-Encoding: " + coding);
  };
  std::string bare_lf = get;
  for (size_t at = 0; (at = bare_lf.find("\r\n", at)) != std::string::npos;) bare_lf.erase(at, 1);
  const std::string absolute = "http://127.0.0.1:" + std::to_string(port);
  std::string absolute_get = get;
  absolute_get.insert(absolute_get.find('/'), absolute);
  std::string foreign_absolute = get;
  foreign_absolute.insert(foreign_absolute.find('/'), "http://example.com");
  struct Case {
    const char* name;
    std::string bytes;
    int status;
  } cases[] = {
      {"a second Host", with_field(get, "Host: example.com"), 400},
      {"the same Host twice", with_field(get, "Host: 127.0.0.1:" + std::to_string(port)), 400},
      {"a second Origin on a POST",
       with_field(PageRequest(port, "POST", "/api/undo", "{}"), "Origin: http://example.com"), 400},
      {"gzip, then chunked", coded("gzip, chunked"), 501},
      {"chunked, then gzip", coded("chunked, gzip"), 501},
      {"gzip alone", coded("gzip"), 501},
      {"chunked in two fields", coded("gzip\r\nTransfer-Encoding: chunked"), 501},
      {"bare line feeds", bare_lf, 400},
      {"a bare line feed in the middle of a header",
       std::string(get).replace(get.find(after_host), 2, "\n"), 400},
      {"an absolute target with the server's host", absolute_get, 200},
      {"an absolute target with another host", foreign_absolute, 403},
      {"chunked, as browsers send it", ChunkedPost(port, "/api/undo", "{}", 1), 409},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawClient client(port);
    ASSERT_TRUE(client.connected());
    client.Send(c.bytes);
    std::string body;
    EXPECT_EQ(client.ReadAnswer(&body, milliseconds(3000)), c.status) << body;
  }
}

// A tab's id is bounded alike wherever a request names one.
TEST(ViewServerRequests, ATabIdPastItsBoundIsRefusedEverywhere) {
  ServedSample served;
  const int port = served.port();
  RawClient client(port);
  for (const char* path : {"/api/state?client=", "/api/vertex?object=0&vertex=0&client="}) {
    SCOPED_TRACE(path);
    client.Send(PageRequest(port, "GET", path + std::string(kMaxClientBytes, 'c')));
    EXPECT_EQ(client.ReadAnswer(), 200);
    client.Send(PageRequest(port, "GET", path + std::string(kMaxClientBytes + 1, 'c')));
    EXPECT_EQ(client.ReadAnswer(), 400);
  }
}

// The rules the state answer tells the page are the ones its requests are held to: a tab id of
// the told length and a view of the told least and most sides pass, one past each is refused.
TEST(ViewServerRequests, TheRulesTheStateTellsThePageAreTheOnesItIsHeldTo) {
  ServedSample served;
  const int port = served.port();
  RawClient client(port);
  std::string body;
  client.Send(PageRequest(port, "GET", "/api/state?client=a"));
  ASSERT_EQ(client.ReadAnswer(&body), 200);
  const nlohmann::json rules = nlohmann::json::parse(body).at("rules");
  EXPECT_EQ(rules.at("pick_radius").get<int>(), 10);
  const size_t client_bytes = rules.at("client_bytes").get<size_t>();
  for (size_t bytes : {client_bytes, client_bytes + 1}) {
    client.Send(PageRequest(port, "GET", "/api/state?client=" + std::string(bytes, 'c')));
    EXPECT_EQ(client.ReadAnswer(), bytes == client_bytes ? 200 : 400) << bytes;
  }
  const int least = rules.at("view_pixels").at(0).get<int>();
  const int most = rules.at("view_pixels").at(1).get<int>();
  const struct {
    int width, height, status;
  } kSizes[] = {
      {least, most, 200}, {most, least, 200}, {least - 1, least, 400}, {least, most + 1, 400}};
  for (const auto& size : kSizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    const std::string request = nlohmann::json{
        {"client", "a"},
        {"op", "size"},
        {"width", size.width},
        {"height", size.height}}.dump();
    client.Send(PageRequest(port, "POST", "/api/camera", request));
    EXPECT_EQ(client.ReadAnswer(&body), size.status) << body;
  }
}

// Every request of the API is in the README's table.
TEST(ViewServerRequests, EveryApiPathIsDocumented) {
  std::ifstream readme(KERFMARK_README);
  std::stringstream text;
  text << readme.rdbuf();
  ASSERT_FALSE(text.str().empty());
  for (const std::string& request : ViewRoutes::ApiRequests()) {
    EXPECT_NE(text.str().find("`" + request), std::string::npos)
        << request << " is not in the README";
  }
}

}  // namespace
