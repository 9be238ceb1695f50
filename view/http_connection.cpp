#include "view/http_connection.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/span_body.hpp>
#include <boost/beast/http/write.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "view/http_message.h"
#include "view/request_framer.h"
#include "view/tab_socket.h"

namespace {

namespace http = boost::beast::http;
using boost::system::error_code;

// Bytes asked of the socket per read.
constexpr size_t kReadBytes = 16 * 1024;

std::string RefusalText(int status, const ServerLimits& limits) {
  if (status == 413) return "the body is over " + std::to_string(limits.max_body_bytes) + " bytes";
  if (status == 431) {
    return "the header is over " + std::to_string(limits.max_header_bytes) + " bytes";
  }
  if (status == 501) return "a body is read only as it is or chunked";
  return "the request is not HTTP/1.1 as the server reads it";
}

class HttpConnection final : public ConnectionTable::Connection,
                             public std::enable_shared_from_this<HttpConnection> {
 public:
  using Clock = ConnectionTable::Clock;

  // Registered in table from Start until destroyed; requests go to routes on host.
  HttpConnection(ConnectionTable& table, HostThread& host, ViewRoutes& routes,
                 boost::asio::ip::tcp::socket socket, std::string client);
  ~HttpConnection();
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;

  void Start();
  // Closes at once; what is pending ends with an error.
  void Close() override;

  const std::string& client() const override { return client_; }
  bool closed() const override { return phase_ == Phase::kClosed; }
  bool answering() const override { return phase_ == Phase::kAnswering; }
  // Since it opened or since its last answer.
  Clock::time_point waiting_since() const override { return waiting_since_; }

 private:
  enum class Phase { kReading, kAnswering, kClosing, kClosed };

  void CloseAfter(const boost::system::error_code& failed);
  void Proceed();
  void ReadMore();
  void OnRead(const boost::system::error_code& failed, size_t size);
  void SendContinue();
  void Dispatch();
  void Send(HttpAnswer answer);
  void Upgrade();
  void OnSent(const boost::system::error_code& failed);
  void ReleaseText();
  void Refuse(int status);
  void Linger();

  ConnectionTable& table_;
  HostThread& host_;
  ViewRoutes& routes_;
  boost::beast::tcp_stream stream_;
  std::string client_;  // the peer's address
  RequestFramer framer_;
  Phase phase_ = Phase::kReading;
  Clock::time_point waiting_since_;
  Clock::time_point request_started_;  // the current request's first byte
  Clock::time_point body_deadline_;
  bool header_read_ = false;  // of the current request, which has a body to come
  bool keep_alive_ = true;
  bool head_ = false;          // the current request is a HEAD: the answer goes without its body
  std::vector<char> dropped_;  // what arrives after a refusal
  std::shared_ptr<const std::string> held_text_;  // the mesh text of the answer being written
  std::optional<HttpRequest> upgrade_;            // the current request asks for a WebSocket
};

HttpConnection::HttpConnection(ConnectionTable& table, HostThread& host, ViewRoutes& routes,
                               boost::asio::ip::tcp::socket socket, std::string client)
    : table_(table),
      host_(host),
      routes_(routes),
      stream_(std::move(socket)),
      client_(std::move(client)),
      framer_(table.limits()),
      waiting_since_(Clock::now()) {}

HttpConnection::~HttpConnection() {
  ReleaseText();
  table_.Forget(this);
}

void HttpConnection::ReleaseText() {
  if (held_text_ == nullptr) return;
  table_.ReleaseText(held_text_.get());
  held_text_.reset();
}

void HttpConnection::Start() {
  table_.Remember(this);
  Proceed();
}

void HttpConnection::CloseAfter(const error_code& failed) {
  // A client that stopped reading or sending is reset: what is still queued for it is dropped
  // at once instead of being held for a client that may never take it.
  if (failed == boost::beast::error::timeout && phase_ != Phase::kClosed) {
    error_code ignored;
    stream_.socket().set_option(boost::asio::socket_base::linger(true, 0), ignored);
    phase_ = Phase::kClosed;
    stream_.close();
  }
  Close();
}

void HttpConnection::Close() {
  if (phase_ == Phase::kClosed) return;
  phase_ = Phase::kClosed;
  error_code ignored;
  stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
  stream_.close();
}

// Parses what has come and acts on it, until it needs more bytes or hands a request over.
void HttpConnection::Proceed() {
  for (;;) {
    switch (framer_.Advance()) {
      case RequestFramer::Step::kNeedMore: return ReadMore();
      case RequestFramer::Step::kHeaderRead:
        header_read_ = true;
        body_deadline_ = Clock::now() + table_.limits().body_timeout;
        if (framer_.ExpectsContinue()) return SendContinue();
        break;
      case RequestFramer::Step::kRequest: return Dispatch();
      case RequestFramer::Step::kRefused: return Refuse(framer_.RefusalStatus());
    }
  }
}

void HttpConnection::ReadMore() {
  const ServerLimits& limits = table_.limits();
  if (!framer_.InRequest()) {
    stream_.expires_at(waiting_since_ + limits.idle_timeout);
  } else if (!header_read_) {
    stream_.expires_at(request_started_ + limits.header_timeout);
  } else {
    stream_.expires_at(body_deadline_);
  }
  stream_.async_read_some(framer_.Prepare(kReadBytes),
                          [self = shared_from_this()](const error_code& failed, size_t size) {
                            self->OnRead(failed, size);
                          });
}

void HttpConnection::OnRead(const error_code& failed, size_t size) {
  if (failed || phase_ != Phase::kReading) return CloseAfter(failed);  // timed out or evicted
  if (!framer_.InRequest()) request_started_ = Clock::now();
  framer_.Commit(size);
  Proceed();
}

void HttpConnection::SendContinue() {
  static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
  stream_.expires_after(table_.limits().write_timeout);
  boost::asio::async_write(stream_, boost::asio::buffer(kContinue, sizeof kContinue - 1),
                           [self = shared_from_this()](const error_code& failed, size_t) {
                             if (failed || self->phase_ != Phase::kReading) {
                               return self->CloseAfter(failed);
                             }
                             self->Proceed();
                           });
}

// The request goes to the host thread; its answer comes back to this one.
void HttpConnection::Dispatch() {
  phase_ = Phase::kAnswering;
  header_read_ = false;
  HttpRequest request = framer_.TakeRequest(keep_alive_);
  head_ = request.headers.method == "HEAD";
  if (request.websocket) upgrade_ = request;
  host_.Post([self = shared_from_this(), executor = stream_.get_executor(), &routes = routes_,
              &table = table_, request = std::move(request)]() mutable {
    HttpAnswer answer;
    try {
      answer = routes.Answer(request);
    } catch (const std::exception&) {
      answer = HttpAnswer{
          500, "application/json; charset=utf-8", R"({"error": "the host could not answer"})", {}};
    }
    std::vector<TabMessage> change = routes.TakeChange();
    // The answer moves the last reference over, so the connection ends on its own thread.
    boost::asio::post(executor, [self = std::move(self), answer = std::move(answer)]() mutable {
      self->Send(std::move(answer));
    });
    if (!change.empty()) {
      boost::asio::post(executor,
                        [&table, change = std::move(change)] { table.PushToTabs(change); });
    }
    try {
      routes.AfterAnswer();
    } catch (const std::exception&) {
      // Only a copy taken ahead of need failed; whatever needs it takes it again.
    }
  });
}

void HttpConnection::Send(HttpAnswer answer) {
  if (phase_ == Phase::kClosed) return;
  if (answer.status == 101 && upgrade_.has_value()) {
    if (table_.TakesTabSocket()) return Upgrade();
    answer = HttpAnswer{503,
                        "application/json; charset=utf-8",
                        R"({"error": "too many tabs hold a socket open"})",
                        {{"Retry-After", "5"}}};
  }
  upgrade_.reset();
  if (answer.shared_body != nullptr && !head_) {
    if (table_.HoldText(answer.shared_body)) {
      held_text_ = answer.shared_body;
    } else {
      answer = HttpAnswer{503,
                          "application/json; charset=utf-8",
                          R"({"error": "too many answers wait unread: try again"})",
                          {{"Retry-After", "1"}}};
    }
  }
  // The body is sent from where the answer keeps it, never copied.
  struct Outgoing {
    HttpAnswer answer;
    http::response<http::span_body<const char>> response;
  };
  auto outgoing = std::make_shared<Outgoing>();
  outgoing->answer = std::move(answer);
  const HttpAnswer& sent = outgoing->answer;
  auto& response = outgoing->response;
  response.result(static_cast<http::status>(sent.status));
  response.version(11);
  for (const auto& [name, value] : kAnswerFields) response.set(name, value);
  for (const auto& [name, value] : sent.fields) response.set(name, value);
  if (!sent.content_type.empty()) response.set(http::field::content_type, sent.content_type);
  response.content_length(sent.Body().size());
  if (!head_) response.body() = {sent.Body().data(), sent.Body().size()};
  response.keep_alive(keep_alive_);
  stream_.expires_after(table_.limits().write_timeout);
  http::async_write(stream_, response,
                    [self = shared_from_this(), outgoing](const error_code& failed, size_t) {
                      self->OnSent(failed);
                    });
}

// The connection is the tab's socket from here on; this object has no stream left to close.
void HttpConnection::Upgrade() {
  phase_ = Phase::kClosed;
  const HttpRequest request = std::move(*upgrade_);
  upgrade_.reset();
  OpenTabSocket(table_, host_, routes_, std::move(stream_), request);
}

void HttpConnection::OnSent(const error_code& failed) {
  ReleaseText();
  if (failed || phase_ == Phase::kClosed) return CloseAfter(failed);
  if (phase_ == Phase::kClosing || !keep_alive_) return Linger();
  phase_ = Phase::kReading;
  waiting_since_ = Clock::now();
  if (framer_.InRequest()) request_started_ = waiting_since_;  // pipelined: it came meanwhile
  Proceed();
}

void HttpConnection::Refuse(int status) {
  phase_ = Phase::kClosing;
  keep_alive_ = false;
  head_ = false;
  Send(HttpAnswer{status,
                  "application/json; charset=utf-8",
                  nlohmann::json{{"error", RefusalText(status, table_.limits())}}.dump(),
                  {}});
}

// The answer is out; what the client still sends is read and dropped until it stops or the
// linger time is up, so that closing does not reset the connection under the answer.
void HttpConnection::Linger() {
  phase_ = Phase::kClosing;
  if (dropped_.empty()) {
    error_code ignored;
    stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
    dropped_.resize(kReadBytes);
    stream_.expires_after(table_.limits().linger_timeout);
  }
  stream_.async_read_some(boost::asio::buffer(dropped_),
                          [self = shared_from_this()](const error_code& failed, size_t) {
                            if (failed || self->phase_ != Phase::kClosing) return self->Close();
                            self->Linger();
                          });
}

}  // namespace

void StartHttpConnection(ConnectionTable& table, HostThread& host, ViewRoutes& routes,
                         boost::asio::ip::tcp::socket socket, std::string client) {
  std::make_shared<HttpConnection>(table, host, routes, std::move(socket), std::move(client))
      ->Start();
}
