#include "view/request_framer.h"

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <iterator>
#include <string_view>

namespace http = boost::beast::http;

namespace {

// A target in absolute form ("http://127.0.0.1:8470/api/state") names its host itself, which
// counts instead of the Host field; the routes then see its path and that host.
void TakeAbsoluteForm(HttpRequest& request) {
  static const std::string kScheme = "http://";
  std::string& target = request.target;
  if (target.size() < kScheme.size() || !boost::beast::iequals(target.substr(0, 7), kScheme)) {
    return;
  }
  const size_t path = target.find_first_of("/?", kScheme.size());
  request.headers.host = target.substr(kScheme.size(), path - kScheme.size());
  target = path == std::string::npos ? "/" : target.substr(path);
  if (target[0] == '?') target.insert(0, "/");
}

}  // namespace

RequestFramer::RequestFramer(const ServerLimits& limits) : limits_(limits) {}

boost::asio::mutable_buffer RequestFramer::Prepare(size_t size) {
  // Taking the smaller value first keeps the unsigned subtraction from wrapping when more than the
  // bound is held. With a bound of 65536 and 65000 bytes held, a call for 4096 gets room for 536.
  const size_t room = limits_.max_buffered_bytes - std::min(limits_.max_buffered_bytes, Buffered());
  return buffer_.prepare(std::min(size, room));
}

void RequestFramer::Commit(size_t size) { buffer_.commit(size); }

RequestFramer::Step RequestFramer::Refuse(int status) {
  refusal_ = status;
  return Step::kRefused;
}

// The header, from the request line to the blank line that ends it, is all there and within
// its bound; its lines end with CR LF. Browsers never end one with a bare LF: such a request
// is refused at once rather than waited on for a blank line that never comes.
RequestFramer::HeadState RequestFramer::Head() const {
  const auto* bytes = static_cast<const char*>(buffer_.data().data());
  std::string_view head(bytes, std::min(buffer_.size(), limits_.max_header_bytes));
  const size_t end = head.find("\r\n\r\n");
  if (end != std::string_view::npos) head = head.substr(0, end + 4);
  for (size_t i = 0; i < head.size(); ++i) {
    if (head[i] == '\n' && (i == 0 || head[i - 1] != '\r')) return HeadState::kBareLineFeed;
  }
  return end != std::string_view::npos ? HeadState::kComplete : HeadState::kPartial;
}

// What the server refuses in a header the parser reads: a second copy of a field the checks
// read, which would leave it to chance which copy they see, and a body coding besides chunked,
// which would be read as if it were plain.
int RequestFramer::HeaderRefusal() const {
  const auto& header = parser_->get();
  for (const http::field name : {http::field::host, http::field::origin, http::field::authorization,
                                 http::field::content_type, http::field::cookie}) {
    if (header.count(name) > 1) return 400;
  }
  if (header.count("Sec-Fetch-Site") > 1) return 400;
  const auto codings = header.equal_range(http::field::transfer_encoding);
  const size_t coding_fields = static_cast<size_t>(std::distance(codings.first, codings.second));
  if (coding_fields > 1) return 501;
  if (coding_fields == 1 && !boost::beast::iequals(codings.first->value(), "chunked")) return 501;
  return 0;
}

RequestFramer::Step RequestFramer::Advance() {
  if (refusal_ != 0) return Step::kRefused;
  if (!parser_) {
    if (buffer_.size() == 0) return Step::kNeedMore;
    parser_.emplace();
    parser_->header_limit(static_cast<uint32_t>(limits_.max_header_bytes));
    parser_->body_limit(limits_.max_body_bytes);
    header_told_ = false;
  }
  while (!parser_->is_done()) {
    if (parser_->is_header_done() && !header_told_) {
      header_told_ = true;
      if (const int status = HeaderRefusal()) return Refuse(status);
      return Step::kHeaderRead;
    }
    if (buffer_.size() == 0) return Step::kNeedMore;
    const bool in_header = !parser_->is_header_done();
    // The parser sees a header only whole, so that what it makes of one does not depend on
    // how its bytes arrived; its own bound applies to the request line and the fields apart.
    if (in_header) {
      const HeadState head = Head();
      if (head == HeadState::kBareLineFeed) return Refuse(400);
      if (head == HeadState::kPartial) {
        return buffer_.size() >= limits_.max_header_bytes ? Refuse(431) : Step::kNeedMore;
      }
    }
    boost::beast::error_code failed;
    buffer_.consume(parser_->put(buffer_.data(), failed));
    if (failed == http::error::need_more) {
      // Only a chunk's size line can be this long: the body has a bound of its own.
      if (buffer_.size() >= limits_.max_buffered_bytes) return Refuse(400);
      return Step::kNeedMore;
    }
    if (failed == http::error::body_limit) return Refuse(413);
    if (failed == http::error::header_limit) return Refuse(431);
    if (failed == http::error::bad_transfer_encoding) return Refuse(501);
    if (failed) return Refuse(400);
  }
  // A request without a body ends with its header.
  if (!header_told_) {
    if (const int status = HeaderRefusal()) return Refuse(status);
  }
  return Step::kRequest;
}

bool RequestFramer::ExpectsContinue() const {
  return parser_ && parser_->is_header_done() &&
         boost::beast::iequals(parser_->get()[http::field::expect], "100-continue");
}

HttpRequest RequestFramer::TakeRequest(bool& keep_alive) {
  http::request<http::string_body> message = parser_->release();
  parser_.reset();
  auto field = [&message](http::field name) { return std::string(message[name]); };
  HttpRequest request;
  request.headers.method = std::string(message.method_string());
  request.headers.host = field(http::field::host);
  request.headers.has_origin = message.find(http::field::origin) != message.end();
  request.headers.origin = field(http::field::origin);
  request.headers.fetch_site = std::string(message["Sec-Fetch-Site"]);
  request.headers.content_type = field(http::field::content_type);
  request.authorization = field(http::field::authorization);
  request.cookie = field(http::field::cookie);
  request.websocket = boost::beast::websocket::is_upgrade(message);
  request.websocket_key = field(http::field::sec_websocket_key);
  request.websocket_version = field(http::field::sec_websocket_version);
  request.target = std::string(message.target());
  TakeAbsoluteForm(request);
  request.body = std::move(message.body());
  keep_alive = message.keep_alive();
  return request;
}
