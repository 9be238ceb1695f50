// Which requests the view server answers: only those addressed to it by name and sent by its
// own page, so that a page from anywhere else cannot drive the knife or read the mesh.
#pragma once

#include <string>
#include <vector>

struct RequestHeaders {
  std::string method;  // "GET", "POST", ...
  std::string host;    // the Host header; empty when absent
  bool has_origin = false;
  std::string origin;
  std::string fetch_site;    // Sec-Fetch-Site; empty when absent
  std::string content_type;  // for POST
};

// The Host values the server answers to, "NAME:PORT" for each name it is reached by.
std::vector<std::string> ServedHosts(const std::string& listen_host, int port);

// Empty when the request may be served; otherwise why not (for the 403 answer). Every request
// must name a served host; an Origin, when sent, must be the server's own; a POST must come
// with its Origin and a JSON body, which no plain form or cross-site link can send.
std::string RefusalReason(const RequestHeaders& request, const std::vector<std::string>& hosts);
