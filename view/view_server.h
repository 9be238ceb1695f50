// The view server: listens on one port, keeps its client connections within the limits, and
// hands each request to the routes on the host thread. All network work runs on the one thread
// that calls Run, without blocking, so that slow or idle clients hold no thread and the page is
// answered while any number of them hang on.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <memory>
#include <string>
#include <vector>

#include "view/connection_table.h"
#include "view/host_thread.h"
#include "view/server_limits.h"
#include "view/view_routes.h"
#include "view/view_session.h"

class ViewServer {
 public:
  // The session is only touched on host. token: what API requests carry; empty: a random one,
  // made by Listen.
  ViewServer(ViewSession& session, HostThread& host, const ServerLimits& limits = ServerLimits(),
             std::string token = std::string());
  ~ViewServer();
  ViewServer(const ViewServer&) = delete;
  ViewServer& operator=(const ViewServer&) = delete;

  // Listens on listen_host (see ListenOn). False, with error set, when no port could be had.
  bool Listen(const std::string& listen_host, int first_port, int tries, std::string& error);
  int listening_port() const { return port_; }
  // After Listen.
  const std::string& token() const { return secret_.token; }
  // The page's address with the token, for the person who started the server.
  std::string PageUrl() const;
  // The Host values it answers to, "NAME:PORT".
  const std::vector<std::string>& hosts() const { return hosts_; }

  // Serves until Stop; returns once nothing the host was asked is still running.
  void Run();
  // From any thread, also before Run.
  void Stop();

 private:
  void Accept();
  void Admit(boost::asio::ip::tcp::socket socket);

  ViewSession& session_;
  HostThread& host_;
  ServerLimits limits_;
  int port_ = -1;
  std::vector<std::string> hosts_;
  ApiSecret secret_;
  std::unique_ptr<ViewRoutes> routes_;
  ConnectionTable table_;  // holds limits_
  // Last, so that it goes first: its pending work holds the connections.
  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer accept_pause_;
};
