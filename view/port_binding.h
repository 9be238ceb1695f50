// The view server's listening socket. It never shares its port: the option that lets several
// sockets listen on one port is left off, so that a second server on a taken port fails instead
// of taking every other request.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <string>

// Listens on host at first_port, or, with tries > 1, at the first free port of first_port ...
// first_port + tries - 1. Port 0 is any free port. Returns the port, or -1 with error set to a
// message naming the address and the port.
int ListenOn(boost::asio::ip::tcp::acceptor& acceptor, const std::string& host, int first_port,
             int tries, std::string& error);
