// The bundled sample (or another mesh) served on 127.0.0.1 at a free port by a ViewServer on a
// thread of its own, within the given limits; stopped when it goes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>

#include "tests/view/raw_client.h"
#include "view/host_thread.h"
#include "view/view_server.h"
#include "view/view_session.h"

namespace view_test {

// A grid of n x n quads in a scratch file; its name.
inline std::string WriteGrid(int n) {
  const std::string grid = ::testing::TempDir() + "view-server-grid-" + std::to_string(n) + "-" +
                           std::to_string(getpid()) + ".obj";
  std::ofstream out(grid);
  out << "o Grid\n";
  for (int j = 0; j <= n; ++j) {
    for (int i = 0; i <= n; ++i) out << "v " << i << " " << j << " 0\n";
  }
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      const int a = j * (n + 1) + i + 1;
      out << "f " << a << " " << a + 1 << " " << a + n + 2 << " " << a + n + 1 << "\n";
    }
  }
  return grid;
}

class ServedSample {
 public:
  explicit ServedSample(const ServerLimits& limits = ServerLimits(),
                        const std::string& mesh_path = KERFMARK_SAMPLE)
      : server_(session_, host_, limits, kTestToken) {
    ViewFiles files;
    files.input_path = mesh_path;
    std::string error;
    host_.Run([&] { loaded_ = session_.Load(files, error); });
    EXPECT_TRUE(loaded_) << error;
    EXPECT_TRUE(server_.Listen("127.0.0.1", 0, 1, error)) << error;
    serving_ = std::thread([this] { server_.Run(); });
  }
  ~ServedSample() {
    server_.Stop();
    serving_.join();
    host_.Run([this] { session_.Close(); });
  }
  ServedSample(const ServedSample&) = delete;
  ServedSample& operator=(const ServedSample&) = delete;

  int port() const { return server_.listening_port(); }
  // Runs on the host thread, where the session lives.
  template <typename Work>
  void OnHost(Work work) {
    host_.Run(work);
  }
  ViewSession& session() { return session_; }

 private:
  ViewSession session_;
  HostThread host_;
  bool loaded_ = false;
  ViewServer server_;
  std::thread serving_;
};

}  // namespace view_test
