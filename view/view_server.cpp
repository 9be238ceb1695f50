#include "view/view_server.h"

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>

#include "view/http_connection.h"
#include "view/port_binding.h"
#include "view/request_checks.h"
#include "view/tab_socket.h"

namespace {

// After a failed accept (out of file descriptors), before the next try.
constexpr std::chrono::milliseconds kAcceptPause{50};

}  // namespace

ViewServer::ViewServer(ViewSession& session, HostThread& host, const ServerLimits& limits,
                       std::string token)
    : session_(session), host_(host), limits_(limits), acceptor_(io_), accept_pause_(io_) {
  secret_.token = std::move(token);
}

ViewServer::~ViewServer() = default;

bool ViewServer::Listen(const std::string& listen_host, int first_port, int tries,
                        std::string& error) {
  std::string token = secret_.token;
  if (token.empty() && (token = MakeSecretToken(error)).empty()) return false;
  port_ = ListenOn(acceptor_, listen_host, first_port, tries, error);
  if (port_ < 0) return false;
  hosts_ = ServedHosts(listen_host, port_);
  secret_ = SecretForPort(std::move(token), port_);
  routes_ = std::make_unique<ViewRoutes>(session_, hosts_, secret_);
  // A tab loads the document as it is now; only what changes after is pushed.
  host_.Run([this] { routes_->TakeChange(); });
  return true;
}

std::string ViewServer::PageUrl() const {
  const std::string& host = hosts_.size() > 2 ? hosts_.back() : hosts_.front();
  return "http://" + host + "/?token=" + secret_.token;
}

void ViewServer::Run() {
  Accept();
  io_.run();
  // Whatever the host was given runs to its end before the connections waiting for it go.
  host_.Run([] {});
}

void ViewServer::Stop() { io_.stop(); }

void ViewServer::Remember(HttpConnection* connection) { connections_.push_back(connection); }

void ViewServer::Forget(HttpConnection* connection) { connections_.remove(connection); }

void ViewServer::Remember(TabSocket* tab) { tabs_.push_back(tab); }

void ViewServer::Forget(TabSocket* tab) { tabs_.remove(tab); }

bool ViewServer::TakesTabSocket() const {
  const auto open = std::count_if(tabs_.begin(), tabs_.end(),
                                  [](const TabSocket* tab) { return !tab->closed(); });
  return open < limits_.max_tab_sockets;
}

void ViewServer::PushToTabs(const std::vector<TabMessage>& messages) {
  // A push can drop a tab, which leaves the list when its last handler is done, not here.
  for (TabSocket* tab : tabs_) {
    for (const TabMessage& message : messages) tab->Push(message);
  }
}

bool ViewServer::HoldText(const std::shared_ptr<const std::string>& text) {
  auto held = held_texts_.find(text.get());
  if (held != held_texts_.end()) {
    ++held->second;
    return true;
  }
  if (!held_texts_.empty() && held_text_bytes_ + text->size() > limits_.max_unread_answer_bytes) {
    return false;
  }
  held_texts_.emplace(text.get(), 1);
  held_text_bytes_ += text->size();
  return true;
}

void ViewServer::ReleaseText(const std::string* text) {
  auto held = held_texts_.find(text);
  if (held == held_texts_.end() || --held->second > 0) return;
  held_text_bytes_ -= text->size();
  held_texts_.erase(held);
}

void ViewServer::Accept() {
  acceptor_.async_accept(
      [this](const boost::system::error_code& failed, boost::asio::ip::tcp::socket socket) {
        if (failed == boost::asio::error::operation_aborted) return;
        if (!failed) {
          Admit(std::move(socket));
          return Accept();
        }
        accept_pause_.expires_after(kAcceptPause);
        accept_pause_.async_wait([this](const boost::system::error_code& cancelled) {
          if (!cancelled) Accept();
        });
      });
}

void ViewServer::Admit(boost::asio::ip::tcp::socket socket) {
  boost::system::error_code failed;
  const auto peer = socket.remote_endpoint(failed);
  if (failed) return;  // already gone
  const std::string client = peer.address().to_string();
  int open = 0, from_client = 0;
  for (const HttpConnection* connection : connections_) {
    if (connection->closed()) continue;
    ++open;
    if (connection->client() == client) ++from_client;
  }
  if (from_client >= limits_.max_connections_per_client && !CloseLongestWaiting(client)) return;
  if (from_client < limits_.max_connections_per_client && open >= limits_.max_connections &&
      !CloseLongestWaiting(std::string())) {
    return;
  }
  // Small answers go out at once rather than waiting for the client's acknowledgement.
  socket.set_option(boost::asio::ip::tcp::no_delay(true), failed);
  std::make_shared<HttpConnection>(*this, std::move(socket), client)->Start();
}

bool ViewServer::CloseLongestWaiting(const std::string& client) {
  HttpConnection* longest = nullptr;
  for (HttpConnection* connection : connections_) {
    if (connection->closed() || connection->answering()) continue;
    if (!client.empty() && connection->client() != client) continue;
    if (longest == nullptr || connection->waiting_since() < longest->waiting_since()) {
      longest = connection;
    }
  }
  if (longest != nullptr) longest->Close();
  return longest != nullptr;
}
