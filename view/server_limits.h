// Every bound the view server keeps against its clients, by name, in one place: what one client
// can make it hold (bytes, connections) and for how long (timeouts). The page itself stays far
// inside each of them.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <chrono>

#include "knife_session/view_framing.h"

// The largest request body; the page's bodies are a few dozen bytes.
constexpr size_t kMaxBodyBytes = 16 * 1024;
// The request line and the header fields together.
constexpr size_t kMaxHeaderBytes = 8 * 1024;
// Unparsed input held per connection: pipelined requests wait here while one is answered.
constexpr size_t kMaxBufferedBytes = 64 * 1024;
// A connection waiting for the first byte of its next request.
constexpr std::chrono::milliseconds kIdleTimeout{30'000};
// From a request's first byte to the end of its header, and from there to the end of its body:
// a client that sends a header line now and then is cut off all the same.
constexpr std::chrono::milliseconds kHeaderTimeout{10'000};
constexpr std::chrono::milliseconds kBodyTimeout{10'000};
// An answer the client does not read.
constexpr std::chrono::milliseconds kWriteTimeout{60'000};
// After refusing a request whose rest is still arriving: how long what follows is read and
// dropped before closing, so that the client sees the refusal rather than a reset.
constexpr std::chrono::milliseconds kLingerTimeout{1'000};
// Open connections, from all clients and from one address. At either bound a new connection
// closes the one that has waited longest for its request, never one being answered, so that
// connections held open by slow or idle clients cannot shut the page out.
constexpr int kMaxConnections = 512;
constexpr int kMaxConnectionsPerClient = 64;

// The mesh's texts held by answers their clients have not read yet, each text counted once
// however many answers share it. Past it, a request for another text gets 503; one is always
// sent when none is held, so that no mesh is too large to download.
constexpr size_t kMaxUnreadAnswerBytes = size_t{256} << 20;

// Tabs kept up to date over a WebSocket each. Past the bound a new one is refused (503): the page
// then keeps to its own requests.
constexpr int kMaxTabSockets = 64;
// What is queued for one tab's socket and not yet written. A tab that falls this far behind is
// dropped (it reloads when it reconnects) rather than held: every tab queues the same shared
// texts, so all of them together hold at most this much. One message is always queued when none
// is, so that no change is too large to push.
constexpr size_t kMaxPushBytesPerTab = size_t{64} << 20;
// A message from a tab: the page sends none, so anything longer is no page of ours.
constexpr size_t kMaxTabMessageBytes = 4 * 1024;
// A tab's socket that has answered nothing, not even the pings sent at half this, is closed.
constexpr std::chrono::milliseconds kTabSocketIdleTimeout{30'000};

// What the page's own requests may hold, whatever the client: the state answer tells the page.
// A tab's id, in every request that names one: each names a view the server keeps.
constexpr size_t kMaxClientBytes = 64;
// A tab's view, each side, in the page's pixels. The least is the command's (kMinViewSide), the
// most half of the command's (kMaxViewSide): the page's canvas holds devicePixelRatio times as
// many pixels, 2 on high-density screens, and WebGL draws no more than 16384 a side on common
// hardware. Within the command's, every replay line the page prints is one the command takes.
constexpr int32_t kMinTabViewPixels = kMinViewSide, kMaxTabViewPixels = kMaxViewSide / 2;

struct ServerLimits {
  size_t max_body_bytes = kMaxBodyBytes;
  size_t max_header_bytes = kMaxHeaderBytes;
  size_t max_buffered_bytes = kMaxBufferedBytes;
  std::chrono::milliseconds idle_timeout = kIdleTimeout;
  std::chrono::milliseconds header_timeout = kHeaderTimeout;
  std::chrono::milliseconds body_timeout = kBodyTimeout;
  std::chrono::milliseconds write_timeout = kWriteTimeout;
  std::chrono::milliseconds linger_timeout = kLingerTimeout;
  int max_connections = kMaxConnections;
  int max_connections_per_client = kMaxConnectionsPerClient;
  size_t max_unread_answer_bytes = kMaxUnreadAnswerBytes;
  int max_tab_sockets = kMaxTabSockets;
  size_t max_push_bytes_per_tab = kMaxPushBytesPerTab;
  size_t max_tab_message_bytes = kMaxTabMessageBytes;
  std::chrono::milliseconds tab_socket_idle_timeout = kTabSocketIdleTimeout;
};
