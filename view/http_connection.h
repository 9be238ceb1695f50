// One client connection of the view server: reads its requests one after another (pipelined
// ones in order), has the host answer each, writes the answers back, and holds the client to
// the server's limits. Lives on the server's one network thread; only the routes run on the host
// thread.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <string>

#include "view/connection_table.h"
#include "view/host_thread.h"
#include "view/view_routes.h"

// Serves socket, accepted from client (the peer's address), until it closes: registered in table
// meanwhile, each request answered by routes on host. A request for a tab's socket that the
// routes grant makes the connection that socket.
void StartHttpConnection(ConnectionTable& table, HostThread& host, ViewRoutes& routes,
                         boost::asio::ip::tcp::socket socket, std::string client);
