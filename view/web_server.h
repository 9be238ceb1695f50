// `kerfmark view`'s serving: the server on its port until Ctrl-C.
#pragma once

#include <signal.h>

#include <ostream>
#include <string>

#include "view/host_thread.h"
#include "view/view_session.h"

constexpr int kDefaultViewPort = 8470;

struct ServerSetup {
  std::string listen_host = "127.0.0.1";
  int port = kDefaultViewPort;  // 0: any free port
  bool port_given = false;      // a given port is that port; otherwise this one or the next free
  bool open_browser = false;
  std::string token;  // what API requests carry; empty: a random one
};

// Blocks SIGINT and SIGTERM in the calling thread and in every thread it starts after this, so
// that ServeView's waiting thread alone takes them. Call before the first thread is started.
sigset_t BlockStopSignals();

// Serves session until SIGINT or SIGTERM; prints the address to out once listening. The session
// is only touched on host. Returns the exit status.
int ServeView(ViewSession& session, HostThread& host, const ServerSetup& setup, std::ostream& out,
              std::ostream& err);
