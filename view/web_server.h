// `kerfmark view`'s serving: the server on its port until Ctrl-C.
#pragma once

#include <signal.h>

#include <ostream>
#include <string>

#include "view/host_thread.h"
#include "view/stop_signals.h"
#include "view/view_session.h"

constexpr int kDefaultViewPort = 8470;

struct ServerSetup {
  std::string listen_host = "127.0.0.1";
  int port = kDefaultViewPort;  // 0: any free port
  bool port_given = false;      // a given port is that port; otherwise this one or the next free
  bool open_browser = false;
  std::string output_path;  // the file Save writes, locked while serving; empty: none
  std::string token;        // what API requests carry; empty: a random one
};

// Serves session until it is stopped (view/stop_signals.h); prints the address to out once
// listening. With an output path, refuses to serve while another server holds that file's lock.
// Edits still unsaved when it stops otherwise than by a repeated Ctrl-C go to a recovery copy.
// The session is only touched on host. Returns the exit status.
int ServeView(ViewSession& session, HostThread& host, const ServerSetup& setup, std::ostream& out,
              std::ostream& err);
