// One tab's kept-open WebSocket: the server pushes every change of the document down it (the
// mesh's change as binary, the status as text), so that each tab shows what another tab did
// without asking. Lives on the server's network thread; what a tab sends is read only to keep
// the socket's pings and closing going.
#pragma once

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <deque>
#include <memory>
#include <string>

#include "view/http_message.h"

class ViewServer;

// A message pushed to every tab: one shared text however many tabs queue it.
struct TabMessage {
  std::shared_ptr<const std::string> bytes;
  bool binary = false;
};

class TabSocket : public std::enable_shared_from_this<TabSocket> {
 public:
  TabSocket(ViewServer& server, boost::beast::tcp_stream stream);
  ~TabSocket();
  TabSocket(const TabSocket&) = delete;
  TabSocket& operator=(const TabSocket&) = delete;

  // Answers the upgrade request (checked by the routes already), then serves.
  void Accept(const HttpRequest& request);
  // Queued behind what is still unwritten; a tab that is too far behind is dropped.
  void Push(const TabMessage& message);
  void Close();
  bool closed() const { return closed_; }

 private:
  void Read();
  void WriteNext();

  ViewServer& server_;
  boost::beast::websocket::stream<boost::beast::tcp_stream> socket_;
  boost::beast::flat_buffer input_;
  std::deque<TabMessage> queue_;  // the front one is being written once open_
  size_t queued_bytes_ = 0;
  bool open_ = false;
  bool writing_ = false;
  bool closed_ = false;
};
