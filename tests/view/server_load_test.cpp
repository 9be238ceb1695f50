// The server under load for a few seconds, all on this machine: slow clients dripping header
// lines, connections held open and idle, pipelined bursts and chunked posts, some of them over
// the body limit, while a page asks for its state and sends pointer moves. Every one of the
// page's requests is answered, each within a second (a loose bound; the figures are printed).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "tests/view/raw_client.h"
#include "tests/view/served_sample.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using view_test::ChunkedPost;
using view_test::PageRequest;
using view_test::RawClient;

constexpr auto kLoadTime = milliseconds(3000);
constexpr int kSlowClients = 150;   // from the page's own address: past its connection bound
constexpr int kIdleClients = 300;   // from addresses of their own
constexpr int kBurstClients = 4;    // each sends 8 pipelined requests at a time
constexpr int kChunkedClients = 4;  // each posts a 40 KB chunked body, then a small one
constexpr int kIntruders = 4;       // each drives the API without the token, pipelined

double Milliseconds(Clock::duration span) {
  return std::chrono::duration<double, std::milli>(span).count();
}

TEST(ViewServerLoad, ThePageIsAnsweredWithinASecondThroughout) {
  view_test::ServedSample served;
  const int port = served.port();
  std::atomic<bool> loading{true};
  std::atomic<int> bursts_answered{0}, refused_bodies{0}, small_bodies{0}, slow_cut_off{0};
  std::atomic<int> intruders_refused{0}, intruders_let_in{0};
  std::string mesh_before;
  served.OnHost([&] { mesh_before = served.session().Mesh(-1); });

  std::vector<std::unique_ptr<RawClient>> idle;
  for (int i = 0; i < kIdleClients; ++i) {
    const std::string from = "127.0.1." + std::to_string(1 + i % 200);
    idle.push_back(std::make_unique<RawClient>(port, from.c_str()));
  }
  std::thread slow([&] {
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < kSlowClients; ++i) {
      clients.push_back(std::make_unique<RawClient>(port));
      clients.back()->Send("GET /api/state HTTP/1.1\r\n");
    }
    while (loading) {
      for (auto& client : clients) {
        if (!client->Send("X-Slow: 1\r\n")) {
          ++slow_cut_off;
          client = std::make_unique<RawClient>(port);
          client->Send("GET /api/state HTTP/1.1\r\n");
        }
      }
      std::this_thread::sleep_for(milliseconds(200));
    }
  });
  std::vector<std::thread> others;
  for (int i = 0; i < kBurstClients; ++i) {
    others.emplace_back([&] {
      std::string burst;
      for (int k = 0; k < 8; ++k)
        burst += PageRequest(port, "GET", k % 2 ? "/api/mesh" : "/api/state");
      while (loading) {
        RawClient client(port, "127.0.2.1");
        if (!client.Send(burst)) continue;
        for (int k = 0; k < 8 && client.ReadAnswer() == 200; ++k) ++bursts_answered;
      }
    });
  }
  for (int i = 0; i < kChunkedClients; ++i) {
    others.emplace_back([&] {
      const std::string large = "{\"a\":\"" + std::string(40000, 'x') + "\"}";
      while (loading) {
        RawClient client(port, "127.0.3.1");
        client.Send(ChunkedPost(port, "/api/undo", large, 1000));
        if (client.ReadAnswer() == 413) ++refused_bodies;
        RawClient small(port, "127.0.3.1");
        small.Send(ChunkedPost(port, "/api/undo", "{}", 1));
        if (small.ReadAnswer() == 409) ++small_bodies;
      }
    });
  }

  for (int i = 0; i < kIntruders; ++i) {
    others.emplace_back([&] {
      // What another local account would send to cut, weld, undo, save and read the mesh.
      const std::string token = "Authorization: Bearer " + view_test::kTestToken + "\r\n";
      const struct {
        const char *method, *path, *body;
      } requests[] = {
          {"POST", "/api/event",
           R"({"kind":"press","x":400,"y":300,"buttons":1,"client":"i","seq":1})"},
          {"POST", "/api/weld", "{}"},
          {"POST", "/api/undo", "{}"},
          {"POST", "/api/save", "{}"},
          {"GET", "/api/obj", ""},
      };
      std::string burst;
      for (const auto& r : requests) {
        std::string request = PageRequest(port, r.method, r.path, r.body);
        burst += request.erase(request.find(token), token.size());
      }
      while (loading) {
        RawClient client(port, "127.0.4.1");
        if (!client.Send(burst)) continue;
        for (int k = 0; k < 5; ++k) {
          const int status = client.ReadAnswer();
          if (status == 0) break;
          ++(status == 401 ? intruders_refused : intruders_let_in);
        }
      }
    });
  }

  // The page: its state and a pointer move, again and again, on one kept-alive connection, as
  // a browser would open a new one when the server closed it.
  std::vector<double> latencies;
  int failures = 0, reconnects = 0;
  auto page = std::make_unique<RawClient>(port);
  const auto started = Clock::now();
  for (int64_t seq = 1; Clock::now() - started < kLoadTime; ++seq) {
    const std::string move =
        "{\"kind\":\"move\",\"x\":5,\"y\":5,\"buttons\":0,\"client\":\"p\","
        "\"seq\":" +
        std::to_string(seq) + "}";
    for (const std::string& request :
         {PageRequest(port, "GET", "/api/state"), PageRequest(port, "POST", "/api/event", move)}) {
      const auto sent = Clock::now();
      int status = page->Send(request) ? page->ReadAnswer(nullptr, milliseconds(1000)) : 0;
      if (status == 0) {
        ++reconnects;
        page = std::make_unique<RawClient>(port);
        status = page->Send(request) ? page->ReadAnswer(nullptr, milliseconds(1000)) : 0;
      }
      latencies.push_back(Milliseconds(Clock::now() - sent));
      if (status != 200) ++failures;
    }
    std::this_thread::sleep_for(milliseconds(10));
  }
  loading = false;
  slow.join();
  for (std::thread& other : others) other.join();

  std::sort(latencies.begin(), latencies.end());
  const double worst = latencies.back();
  printf(
      "page: %zu requests, median %.2f ms, worst %.2f ms, %d reconnects; load: %d pipelined "
      "answers, %d chunked bodies refused with 413, %d small ones answered, %d slow clients "
      "cut off, %d requests without the token refused\n",
      latencies.size(), latencies[latencies.size() / 2], worst, reconnects, bursts_answered.load(),
      refused_bodies.load(), small_bodies.load(), slow_cut_off.load(), intruders_refused.load());
  EXPECT_EQ(failures, 0);
  EXPECT_LT(worst, 1000.0);
  EXPECT_GT(bursts_answered.load(), 0);
  EXPECT_GT(refused_bodies.load(), 0);
  EXPECT_GT(small_bodies.load(), 0);
  EXPECT_GT(intruders_refused.load(), 0);
  EXPECT_EQ(intruders_let_in.load(), 0);
  std::string mesh_after;
  served.OnHost([&] { mesh_after = served.session().Mesh(-1); });
  EXPECT_TRUE(mesh_after == mesh_before) << "a request without the token changed the mesh";
}

}  // namespace
