#include "view/view_server.h"

#include <boost/asio/ip/tcp.hpp>

#include "view/http_connection.h"
#include "view/port_binding.h"
#include "view/request_checks.h"

namespace {

// After a failed accept (out of file descriptors), before the next try.
constexpr std::chrono::milliseconds kAcceptPause{50};

}  // namespace

ViewServer::ViewServer(ViewSession& session, HostThread& host, const ServerLimits& limits,
                       std::string token)
    : session_(session),
      host_(host),
      limits_(limits),
      table_(limits_),
      acceptor_(io_),
      accept_pause_(io_) {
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

void ViewServer::Accept() {
  acceptor_.async_accept(
      [this](const boost::system::error_code& failed, boost::asio::ip::tcp::socket socket) {
        // The accept was cancelled, so no new one is queued.
        if (failed == boost::asio::error::operation_aborted) return;
        if (!failed) {
          Admit(std::move(socket));
          return Accept();
        }
        // Trying again at once could spin, as a lack of descriptors tends to last; the pause gives
        // connections time to close.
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
  std::string client = peer.address().to_string();
  if (!table_.MakeRoomFor(client)) return;
  // Small answers go out at once rather than waiting for the client's acknowledgement.
  socket.set_option(boost::asio::ip::tcp::no_delay(true), failed);
  StartHttpConnection(table_, host_, *routes_, std::move(socket), std::move(client));
}
