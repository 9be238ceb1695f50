/*
 * Builds the list of host names the server answers to and tests a request's headers against it.
 * The checks run from Host to Origin, fetch site and method, and the first that fails gives the
 * reason.
 */
#include "view/request_checks.h"

#include <algorithm>

std::vector<std::string> ServedHosts(const std::string& listen_host, int port) {
  const std::string suffix = ":" + std::to_string(port);
  std::vector<std::string> hosts = {"127.0.0.1" + suffix, "localhost" + suffix};
  if (listen_host != "127.0.0.1" && listen_host != "localhost") {
    // An IPv6 address is bracketed to set its colons apart from the port's: "::1" with port 8080
    // gives "[::1]:8080".
    hosts.push_back(
        (listen_host.find(':') != std::string::npos ? "[" + listen_host + "]" : listen_host) +
        suffix);
  }
  return hosts;
}

std::string RefusalReason(const RequestHeaders& request, const std::vector<std::string>& hosts) {
  auto served = [&hosts](const std::string& host) {
    return std::find(hosts.begin(), hosts.end(), host) != hosts.end();
  };
  if (!served(request.host)) return "unknown Host";
  if (request.has_origin) {
    const std::string scheme = "http://";
    if (request.origin.compare(0, scheme.size(), scheme) != 0 ||
        !served(request.origin.substr(scheme.size()))) {
      return "foreign Origin";
    }
  }
  if (!request.fetch_site.empty() && request.fetch_site != "same-origin" &&
      request.fetch_site != "none") {
    return "cross-site request";
  }
  if (request.method == "POST") {
    if (!request.has_origin) return "a POST needs its Origin";
    // Only the first 16 characters are compared, so "application/json; charset=utf-8" passes too.
    if (request.content_type.compare(0, 16, "application/json") != 0) {
      return "a POST carries JSON";
    }
  } else if (request.method != "GET" && request.method != "HEAD") {
    return "method not served";
  }
  return std::string();
}
