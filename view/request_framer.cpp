/*
 * Feeds a connection's buffered bytes to a Beast request parser and hands out whole requests one
 * at a time. Bytes come in through Prepare, then Commit; Advance moves the current parser over the
 * buffer and reports a step, and TakeRequest drops that parser so that the next Advance starts
 * afresh on whatever bytes are left. A refusal stays in refusal_ and ends parsing for good.
 */
#include "view/request_framer.h"

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <string_view>

namespace http = boost::beast::http;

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

// The header, from the request line to the blank line that ends it, within its bound. The
// parser's own bound applies to the request line and to the fields each on their own.
bool RequestFramer::HeaderEndsInTime() const {
  // With a bound of 8192, 8191 bytes without a blank line may still wait for more; 8192 without
  // one may not.
  const auto* bytes = static_cast<const char*>(buffer_.data().data());
  const std::string_view head(bytes, std::min(buffer_.size(), limits_.max_header_bytes));
  return head.find("\r\n\r\n") != std::string_view::npos ||
         buffer_.size() < limits_.max_header_bytes;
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
  // A request that is done as soon as its header is leaves the loop before the check below, so it
  // gives kRequest with no kHeaderRead before it.
  while (!parser_->is_done()) {
    if (parser_->is_header_done() && !header_told_) {
      header_told_ = true;
      return Step::kHeaderRead;
    }
    if (buffer_.size() == 0) return Step::kNeedMore;
    if (!parser_->is_header_done() && !HeaderEndsInTime()) return Refuse(431);
    boost::beast::error_code failed;
    // The parser tells how much it took; the rest stays buffered for the next round or the next
    // request.
    buffer_.consume(parser_->put(buffer_.data(), failed));
    if (failed == http::error::need_more) {
      // Only a chunk's size line can be this long: the header and the body have bounds of
      // their own, well below this one.
      if (buffer_.size() >= limits_.max_buffered_bytes) return Refuse(400);
      return Step::kNeedMore;
    }
    if (failed == http::error::body_limit) return Refuse(413);
    if (failed == http::error::header_limit) return Refuse(431);
    if (failed) return Refuse(400);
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
  // An absent field reads as an empty string, so has_origin is what tells a missing Origin from an
  // empty one.
  auto field = [&message](http::field name) { return std::string(message[name]); };
  HttpRequest request;
  request.headers.method = std::string(message.method_string());
  request.headers.host = field(http::field::host);
  request.headers.has_origin = message.find(http::field::origin) != message.end();
  request.headers.origin = field(http::field::origin);
  request.headers.fetch_site = std::string(message["Sec-Fetch-Site"]);
  request.headers.content_type = field(http::field::content_type);
  request.target = std::string(message.target());
  request.body = std::move(message.body());
  keep_alive = message.keep_alive();
  return request;
}
