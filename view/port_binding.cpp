#include "view/port_binding.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/system/error_code.hpp>

namespace {

using boost::asio::ip::tcp;

// Past the listen backlog the kernel holds new connections until the server takes them.
constexpr int kListenBacklog = 128;

bool TryPort(tcp::acceptor& acceptor, const tcp::endpoint& where,
             boost::system::error_code& failed) {
  acceptor.close(failed);
  acceptor.open(where.protocol(), failed);
  if (failed) return false;
  // Only so that a restarted server gets its port back while old connections linger; on its
  // own this never lets two sockets listen on one port.
  acceptor.set_option(tcp::acceptor::reuse_address(true), failed);
  if (!failed) acceptor.bind(where, failed);
  if (!failed) acceptor.listen(kListenBacklog, failed);
  if (failed) acceptor.close();
  return !failed;
}

}  // namespace

int ListenOn(tcp::acceptor& acceptor, const std::string& host, int first_port, int tries,
             std::string& error) {
  boost::system::error_code failed;
  tcp::resolver resolver(acceptor.get_executor());
  const tcp::resolver::results_type found =
      resolver.resolve(host, "0", tcp::resolver::passive | tcp::resolver::numeric_service, failed);
  if (failed || found.empty()) {
    error = "cannot listen on " + host + ": " + (failed ? failed.message() : "no such address");
    return -1;
  }
  tcp::endpoint where = found.begin()->endpoint();
  for (int i = 0; i < tries && first_port + i <= 65535; ++i) {
    where.port(static_cast<unsigned short>(first_port + i));
    if (TryPort(acceptor, where, failed)) return acceptor.local_endpoint().port();
  }
  error = "cannot listen on " + host + " port " + std::to_string(first_port);
  if (tries > 1) error += " to " + std::to_string(first_port + tries - 1);
  error += ": " + (tries > 1 && failed == boost::asio::error::address_in_use
                       ? std::string("all are in use")
                       : failed.message());
  return -1;
}
