// One client connection of the view server: reads its requests one after another (pipelined
// ones in order), has the host answer each, writes the answers back, and holds the client to
// the server's limits. Lives on the server's one network thread; only the routes run on the host
// thread.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "view/http_message.h"
#include "view/request_framer.h"

class ViewServer;

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
 public:
  using Clock = std::chrono::steady_clock;

  HttpConnection(ViewServer& server, boost::asio::ip::tcp::socket socket, std::string client);
  ~HttpConnection();
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;

  void Start();
  // Closes at once; what is pending ends with an error.
  void Close();

  const std::string& client() const { return client_; }
  bool closed() const { return phase_ == Phase::kClosed; }
  // Whether closing it could drop an answer: a request is with the host or being written.
  bool answering() const { return phase_ == Phase::kAnswering; }
  // Since when it has waited for its current request: since it opened or since its last answer.
  Clock::time_point waiting_since() const { return waiting_since_; }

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

  ViewServer& server_;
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
