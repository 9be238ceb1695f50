// A plain TCP client for the view server's tests: sends bytes exactly as given (partial
// requests, pipelined ones, chunked bodies) and reads answers off the socket, with deadlines, so
// that a server that stops answering fails the test instead of hanging it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace view_test {

class RawClient {
 public:
  // Connects to 127.0.0.1:port, from source address `from` (any 127.x.y.z is this machine),
  // with a receive buffer of that many bytes when not 0.
  explicit RawClient(int port, const char* from = "127.0.0.1", int receive_bytes = 0) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    if (receive_bytes > 0)
      setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_bytes, sizeof receive_bytes);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    inet_pton(AF_INET, from, &source.sin_addr);
    bind(fd_, reinterpret_cast<const sockaddr*>(&source), sizeof source);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    connected_ = connect(fd_, reinterpret_cast<const sockaddr*>(&server), sizeof server) == 0;
    const int yes = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  }
  ~RawClient() { close(fd_); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool connected() const { return connected_; }

  // False once the server has closed or reset the connection.
  bool Send(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }

  // One answer: its status (0 when none came within the wait), body in `body`.
  int ReadAnswer(std::string* body = nullptr,
                 std::chrono::milliseconds wait = std::chrono::milliseconds(5000)) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    size_t header_end = std::string::npos;
    while ((header_end = input_.find("\r\n\r\n")) == std::string::npos) {
      if (!Fill(deadline)) return 0;
    }
    const std::string header = input_.substr(0, header_end + 2);
    size_t length = 0;
    const size_t field = Lowered(header).find("\r\ncontent-length:");
    if (field != std::string::npos) length = std::stoul(header.substr(field + 17));
    while (input_.size() < header_end + 4 + length) {
      if (!Fill(deadline)) return 0;
    }
    if (body != nullptr) *body = input_.substr(header_end + 4, length);
    last_header_ = header;
    input_.erase(0, header_end + 4 + length);
    const size_t space = header.find(' ');
    return space == std::string::npos ? 0 : std::stoi(header.substr(space + 1, 3));
  }
  // The next `count` bytes after the answers read, or fewer when the wait ran out first.
  std::string ReadBytes(size_t count,
                        std::chrono::milliseconds wait = std::chrono::milliseconds(5000)) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (input_.size() < count && Fill(deadline)) {
    }
    std::string bytes = input_.substr(0, count);
    input_.erase(0, bytes.size());
    return bytes;
  }
  // The header of the last answer read, lowered: "http/1.1 200 ok\r\ncontent-type: ...\r\n".
  std::string LastHeader() const { return Lowered(last_header_); }

  // Ends the connection from this side: a send waiting in another thread fails.
  void Shut() { shutdown(fd_, SHUT_RDWR); }

  // Whether the server has reset or shut the connection, found without reading a byte.
  bool HungUp() const {
    tcp_info info{};
    socklen_t size = sizeof info;
    return getsockopt(fd_, IPPROTO_TCP, TCP_INFO, &info, &size) != 0 ||
           info.tcpi_state != TCP_ESTABLISHED;
  }

  // Whether the server closes the connection (end of file or reset) within the wait; what
  // it sends until then is dropped.
  bool ClosedWithin(std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
      input_.clear();
      const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            deadline - std::chrono::steady_clock::now())
                                            .count());
      if (left <= 0) return false;
      pollfd ready{fd_, POLLIN, 0};
      if (poll(&ready, 1, left) <= 0) return false;
      char bytes[4096];
      if (recv(fd_, bytes, sizeof bytes, 0) <= 0) return true;
    }
  }

 private:
  static std::string Lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return text;
  }
  bool Fill(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd ready{fd_, POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
    char bytes[65536];
    const ssize_t n = recv(fd_, bytes, sizeof bytes, 0);
    if (n <= 0) return false;
    input_.append(bytes, static_cast<size_t>(n));
    return true;
  }

  int fd_ = -1;
  bool connected_ = false;
  std::string input_;
  std::string last_header_;
};

// The token of the servers the tests start (ServedSample).
inline const std::string kTestToken = "test-token-0123456789abcdef-0123456789";

// A request of the page's own: Host, the token and, for a POST, Origin and a JSON body.
inline std::string PageRequest(int port, const std::string& method, const std::string& target,
                               const std::string& body = std::string()) {
  const std::string origin = "127.0.0.1:" + std::to_string(port);
  std::string request = method + " " + target + " HTTP/1.1\r\nHost: " + origin +
                        "\r\nAuthorization: Bearer " + kTestToken + "\r\n";
  if (method == "POST") {
    request += "Origin: http://" + origin + "\r\nContent-Type: application/json\r\n";
    request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  }
  return request + "\r\n" + body;
}

// The same POST with its body sent as chunks of chunk_bytes; the last chunk only if `finish`.
inline std::string ChunkedPost(int port, const std::string& target, const std::string& body,
                               size_t chunk_bytes, bool finish = true) {
  const std::string origin = "127.0.0.1:" + std::to_string(port);
  std::string request = "POST " + target + " HTTP/1.1\r\nHost: " + origin +
                        "\r\nAuthorization: Bearer " + kTestToken + "\r\nOrigin: http://" + origin +
                        "\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
  char size_line[32];
  for (size_t at = 0; at < body.size(); at += chunk_bytes) {
    const std::string chunk = body.substr(at, chunk_bytes);
    snprintf(size_line, sizeof size_line, "%zx\r\n", chunk.size());
    request += size_line + chunk + "\r\n";
  }
  return finish ? request + "0\r\n\r\n" : request;
}

}  // namespace view_test
