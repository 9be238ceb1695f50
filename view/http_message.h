// A request as the view server reads it off a connection, and the answer it sends back: plain
// records, so that the routes can be driven without a socket.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "view/request_checks.h"

struct HttpRequest {
  RequestHeaders headers;  // method and the fields the security checks read
  std::string target;      // path and query, as sent: "/api/mesh?since=3"
  std::string body;
  std::string authorization;  // the fields that may carry the server's token; empty when absent
  std::string cookie;
  // A WebSocket upgrade (GET with Upgrade: websocket): its key and version, as sent.
  bool websocket = false;
  std::string websocket_key;
  std::string websocket_version;
};

struct HttpAnswer {
  HttpAnswer() = default;
  HttpAnswer(int answer_status, std::string type, std::string text,
             std::vector<std::pair<std::string, std::string>> extra_fields)
      : status(answer_status),
        content_type(std::move(type)),
        body(std::move(text)),
        fields(std::move(extra_fields)) {}

  int status = 200;
  std::string content_type;  // empty: no body
  std::string body;
  std::vector<std::pair<std::string, std::string>> fields;  // besides the server's own
  // The mesh's texts, sent in place of body: one copy however many answers wait with it.
  std::shared_ptr<const std::string> shared_body;

  const std::string& Body() const { return shared_body != nullptr ? *shared_body : body; }
};
