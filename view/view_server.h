// The view server: listens on one port, keeps its client connections within the limits, and
// hands each request to the routes on the host thread. All network work runs on the one thread
// that calls Run, without blocking, so that slow or idle clients hold no thread and the page is
// answered while any number of them hang on.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "view/host_thread.h"
#include "view/server_limits.h"
#include "view/view_routes.h"
#include "view/view_session.h"

class HttpConnection;
class TabSocket;
struct TabMessage;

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
  int port() const { return port_; }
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

  // For the connections.
  const ServerLimits& limits() const { return limits_; }
  HostThread& host() { return host_; }
  ViewRoutes& routes() { return *routes_; }
  void Remember(HttpConnection* connection);
  void Forget(HttpConnection* connection);
  void Remember(TabSocket* tab);
  void Forget(TabSocket* tab);
  // Whether another tab's socket may open.
  bool TakesTabSocket() const;
  size_t tab_sockets() const { return tabs_.size(); }
  // To every open tab, in the order the host made them.
  void PushToTabs(const std::vector<TabMessage>& messages);
  // An answer being written holds its mesh text through these. False, holding nothing, when
  // holding one more text would cross the bound of unread answers.
  bool HoldText(const std::shared_ptr<const std::string>& text);
  void ReleaseText(const std::string* text);
  size_t held_text_bytes() const { return held_text_bytes_; }

 private:
  void Accept();
  void Admit(boost::asio::ip::tcp::socket socket);
  // At a bound: closes the open connection of `client` (of anyone when empty) that has waited
  // longest for its request. False when every one is being answered.
  bool CloseLongestWaiting(const std::string& client);

  ViewSession& session_;
  HostThread& host_;
  ServerLimits limits_;
  int port_ = -1;
  std::vector<std::string> hosts_;
  ApiSecret secret_;
  std::unique_ptr<ViewRoutes> routes_;
  std::list<HttpConnection*> connections_;        // open or closing; each removes itself
  std::list<TabSocket*> tabs_;                    // likewise
  std::map<const std::string*, int> held_texts_;  // how many answers hold each
  size_t held_text_bytes_ = 0;
  // Last, so that it goes first: its pending work holds the connections.
  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer accept_pause_;
};
