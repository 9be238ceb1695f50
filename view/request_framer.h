// Cuts a connection's bytes into requests: the HTTP/1.1 framing (Content-Length or chunked
// bodies, pipelined requests one after another) within the server's byte limits. A request is
// refused the moment it crosses a limit, whatever its framing, so that no body is held whole
// before it is found too large.
#pragma once

#include <stddef.h>

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <optional>

#include "view/http_message.h"
#include "view/server_limits.h"

class RequestFramer {
 public:
  enum class Step {
    kNeedMore,    // give it more bytes (Append)
    kHeaderRead,  // the current request's header is complete; its body is still to come
    kRequest,     // a whole request: TakeRequest
    kRefused,     // the connection's input cannot be read on: answer RefusalStatus and close
  };

  explicit RequestFramer(const ServerLimits& limits);

  // Room for up to `size` more bytes (at most what the buffer bound leaves), then how many came.
  boost::asio::mutable_buffer Prepare(size_t size);
  void Commit(size_t size);

  // Parses what has come; call again after each step until kNeedMore or kRefused.
  Step Advance();

  // Whether part of a request has come (a header in progress or a body), as opposed to a
  // connection waiting between requests.
  bool InRequest() const { return parser_.has_value() || buffer_.size() > 0; }
  // The current request's header asked for "100 Continue" before sending its body.
  bool ExpectsContinue() const;
  // After kRequest. Also says whether the client keeps the connection open.
  HttpRequest TakeRequest(bool& keep_alive);
  // After kRefused: 400, 413, 431 or 501.
  int RefusalStatus() const { return refusal_; }
  size_t Buffered() const { return buffer_.size(); }

 private:
  using Parser = boost::beast::http::request_parser<boost::beast::http::string_body>;

  enum class HeadState { kPartial, kComplete, kBareLineFeed };

  Step Refuse(int status);
  HeadState Head() const;
  int HeaderRefusal() const;

  ServerLimits limits_;
  boost::beast::flat_buffer buffer_;
  std::optional<Parser> parser_;
  bool header_told_ = false;
  int refusal_ = 0;
};
