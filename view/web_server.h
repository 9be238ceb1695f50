// The view's HTTP server: the page's files, and the API the page drives the host through.
#pragma once

#include <ostream>
#include <string>

#include "view/host_thread.h"
#include "view/view_session.h"

struct ServerSetup {
  std::string listen_host = "127.0.0.1";
  int port = 0;                // 0: any free port
  bool port_given = false;     // otherwise the default port or the next free one
  bool open_browser = false;
};

constexpr int kDefaultViewPort = 8470;

// Serves session until SIGINT or SIGTERM; prints the address to out once listening. The session
// is only touched on host. Returns the exit status.
int ServeView(ViewSession& session, HostThread& host, const ServerSetup& setup, std::ostream& out,
              std::ostream& err);
