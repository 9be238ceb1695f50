#include "view/http_connection.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/span_body.hpp>
#include <boost/beast/http/write.hpp>
#include <nlohmann/json.hpp>

#include "view/tab_socket.h"
#include "view/view_server.h"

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

}  // namespace

HttpConnection::HttpConnection(ViewServer& server, boost::asio::ip::tcp::socket socket,
                               std::string client)
    : server_(server),
      stream_(std::move(socket)),
      client_(std::move(client)),
      framer_(server.limits()),
      waiting_since_(Clock::now()) {}

HttpConnection::~HttpConnection() {
  ReleaseText();
  server_.Forget(this);
}

void HttpConnection::ReleaseText() {
  if (held_text_ == nullptr) return;
  server_.ReleaseText(held_text_.get());
  held_text_.reset();
}

void HttpConnection::Start() {
  server_.Remember(this);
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
        body_deadline_ = Clock::now() + server_.limits().body_timeout;
        if (framer_.ExpectsContinue()) return SendContinue();
        break;
      case RequestFramer::Step::kRequest: return Dispatch();
      case RequestFramer::Step::kRefused: return Refuse(framer_.RefusalStatus());
    }
  }
}

void HttpConnection::ReadMore() {
  const ServerLimits& limits = server_.limits();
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
  stream_.expires_after(server_.limits().write_timeout);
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
  ViewRoutes& routes = server_.routes();
  server_.host().Post([self = shared_from_this(), executor = stream_.get_executor(), &routes,
                       &server = server_, request = std::move(request)]() mutable {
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
                        [&server, change = std::move(change)] { server.PushToTabs(change); });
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
    if (server_.TakesTabSocket()) return Upgrade();
    answer = HttpAnswer{503,
                        "application/json; charset=utf-8",
                        R"({"error": "too many tabs hold a socket open"})",
                        {{"Retry-After", "5"}}};
  }
  upgrade_.reset();
  if (answer.shared_body != nullptr && !head_) {
    if (server_.HoldText(answer.shared_body)) {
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
  stream_.expires_after(server_.limits().write_timeout);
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
  std::make_shared<TabSocket>(server_, std::move(stream_))->Accept(request);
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
                  nlohmann::json{{"error", RefusalText(status, server_.limits())}}.dump(),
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
    stream_.expires_after(server_.limits().linger_timeout);
  }
  stream_.async_read_some(boost::asio::buffer(dropped_),
                          [self = shared_from_this()](const error_code& failed, size_t) {
                            if (failed || self->phase_ != Phase::kClosing) return self->Close();
                            self->Linger();
                          });
}
