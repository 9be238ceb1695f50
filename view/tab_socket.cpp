#include "view/tab_socket.h"

#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <deque>
#include <memory>
#include <string>

#include "view/tab_message.h"

namespace {

namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
using boost::system::error_code;

class TabSocket final : public ConnectionTable::Tab,
                        public std::enable_shared_from_this<TabSocket> {
 public:
  // Registered in table while it lives; the tab's events go to routes on host.
  TabSocket(ConnectionTable& table, HostThread& host, ViewRoutes& routes,
            boost::beast::tcp_stream stream);
  ~TabSocket();
  TabSocket(const TabSocket&) = delete;
  TabSocket& operator=(const TabSocket&) = delete;

  // Answers the upgrade request (checked by the routes already), then serves.
  void Accept(const HttpRequest& request);
  // Queued behind what is still unwritten; a tab that is too far behind is dropped.
  void Push(const TabMessage& message) override;
  void Close();
  bool closed() const override { return closed_; }

 private:
  void Read();
  void Answer(std::string text);
  void WriteNext();

  ConnectionTable& table_;
  HostThread& host_;
  ViewRoutes& routes_;
  boost::beast::websocket::stream<boost::beast::tcp_stream> socket_;
  boost::beast::flat_buffer input_;
  std::string client_;            // the tab the socket was opened for
  std::deque<TabMessage> queue_;  // the front one is being written once open_
  size_t queued_bytes_ = 0;
  bool open_ = false;
  bool writing_ = false;
  bool closed_ = false;
};

TabSocket::TabSocket(ConnectionTable& table, HostThread& host, ViewRoutes& routes,
                     boost::beast::tcp_stream stream)
    : table_(table), host_(host), routes_(routes), socket_(std::move(stream)) {
  table_.Remember(this);
}

TabSocket::~TabSocket() { table_.Forget(this); }

void TabSocket::Accept(const HttpRequest& request) {
  const ServerLimits& limits = table_.limits();
  client_ = ViewRoutes::TabOf(request);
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
  if (!queue_.empty() && queued_bytes_ + size > table_.limits().max_push_bytes_per_tab) {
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
    if (!self->socket_.got_text()) {
      self->input_.clear();
      return self->Read();
    }
    std::string text = boost::beast::buffers_to_string(self->input_.data());
    self->input_.clear();
    self->Answer(std::move(text));
  });
}

// One event at a time per tab: the next message is read once this one is answered, so a tab
// queues no more host work than one event.
void TabSocket::Answer(std::string text) {
  host_.Post([self = shared_from_this(), executor = socket_.get_executor(), &routes = routes_,
              &table = table_, text = std::move(text)]() mutable {
    std::string answer;
    try {
      answer = routes.SocketEvent(self->client_, text);
    } catch (const std::exception&) {
      answer = R"({"seq": null, "code": 500, "answer": {"error": "the host could not answer"}})";
    }
    std::vector<TabMessage> change = routes.TakeChange();
    boost::asio::post(executor, [self = std::move(self), &table, change = std::move(change),
                                 answer = std::move(answer)]() mutable {
      if (!change.empty()) table.PushToTabs(change);
      self->Push({std::make_shared<const std::string>(std::move(answer)), false});
      if (!self->closed_) self->Read();
    });
    try {
      routes.AfterAnswer();
    } catch (const std::exception&) {
      // Only a copy taken ahead of need failed; whatever needs it takes it again.
    }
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

}  // namespace

void OpenTabSocket(ConnectionTable& table, HostThread& host, ViewRoutes& routes,
                   boost::beast::tcp_stream stream, const HttpRequest& request) {
  std::make_shared<TabSocket>(table, host, routes, std::move(stream))->Accept(request);
}
