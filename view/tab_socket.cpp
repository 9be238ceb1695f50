#include "view/tab_socket.h"

#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>

#include "view/view_server.h"

namespace {

namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
using boost::system::error_code;

}  // namespace

TabSocket::TabSocket(ViewServer& server, boost::beast::tcp_stream stream)
    : server_(server), socket_(std::move(stream)) {
  server_.Remember(this);
}

TabSocket::~TabSocket() { server_.Forget(this); }

void TabSocket::Accept(const HttpRequest& request) {
  const ServerLimits& limits = server_.limits();
  // The socket keeps its own time from here on: pings while the tab is quiet, and a tab that
  // answers none of them is closed.
  boost::beast::get_lowest_layer(socket_).expires_never();
  websocket::stream_base::timeout timeout{};
  timeout.handshake_timeout = limits.header_timeout;
  timeout.idle_timeout = limits.tab_socket_idle_timeout;
  timeout.keep_alive_pings = true;
  socket_.set_option(timeout);
  socket_.read_message_max(limits.max_tab_message_bytes);
  // A change goes out as one frame, written from where it is kept.
  socket_.auto_fragment(false);
  // Beast checks the upgrade's own fields (key, version) and answers a bad one itself.
  http::request<http::empty_body> upgrade{http::verb::get, request.target, 11};
  upgrade.set(http::field::host, request.headers.host);
  upgrade.set(http::field::connection, "Upgrade");
  upgrade.set(http::field::upgrade, "websocket");
  upgrade.set(http::field::sec_websocket_key, request.websocket_key);
  upgrade.set(http::field::sec_websocket_version, request.websocket_version);
  socket_.async_accept(upgrade, [self = shared_from_this()](const error_code& failed) {
    if (failed || self->closed_) return self->Close();
    self->open_ = true;
    self->Read();
    self->WriteNext();
  });
}

void TabSocket::Push(const TabMessage& message) {
  if (closed_) return;
  const size_t size = message.bytes->size();
  if (!queue_.empty() && queued_bytes_ + size > server_.limits().max_push_bytes_per_tab) {
    return Close();
  }
  queue_.push_back(message);
  queued_bytes_ += size;
  WriteNext();
}

void TabSocket::Close() {
  if (closed_) return;
  closed_ = true;
  queue_.clear();
  queued_bytes_ = 0;
  // Reset at once, not with a closing handshake: a tab that is dropped may be one that reads
  // nothing, and what its socket still holds unsent is dropped with it.
  auto& socket = boost::beast::get_lowest_layer(socket_).socket();
  error_code ignored;
  socket.set_option(boost::asio::socket_base::linger(true, 0), ignored);
  boost::beast::get_lowest_layer(socket_).close();
}

void TabSocket::Read() {
  socket_.async_read(input_, [self = shared_from_this()](const error_code& failed, size_t) {
    if (failed || self->closed_) return self->Close();
    self->input_.clear();
    self->Read();
  });
}

void TabSocket::WriteNext() {
  if (!open_ || writing_ || closed_ || queue_.empty()) return;
  writing_ = true;
  const TabMessage& next = queue_.front();
  socket_.binary(next.binary);
  socket_.async_write(boost::asio::buffer(*next.bytes),
                      [self = shared_from_this()](const error_code& failed, size_t) {
                        self->writing_ = false;
                        if (failed || self->closed_) return self->Close();
                        self->queued_bytes_ -= self->queue_.front().bytes->size();
                        self->queue_.pop_front();
                        self->WriteNext();
                      });
}
