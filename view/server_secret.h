// The view server's secret: made at start (or given for scripts), printed in the page's address,
// and carried by every API request, so that other local accounts, which can reach the port,
// cannot drive the knife or read the mesh.
#pragma once

#include <string>

#include "view/http_message.h"

// What an API request must carry, and the cookie the page keeps it in. Cookies are shared by
// every port of a host, so the name holds the port: two servers' pages keep their own.
struct ApiSecret {
  std::string token;
  std::string cookie_name;
};

// 32 bytes from the system's random source as 64 hexadecimal digits; empty, with error set,
// when the source cannot be read.
std::string MakeSecretToken(std::string& error);

// Empty when text may be a given token: 32 to 256 characters of A-Z a-z 0-9 - . _ ~ (they
// need no escaping in an address, a header or a cookie); else why not.
std::string TokenRefusal(const std::string& text);

ApiSecret SecretForPort(std::string token, int port);

// Compares in time that depends only on the lengths, never on where they differ.
bool SameSecret(const std::string& given, const std::string& expected);

// Whether the request carries the token: "Authorization: Bearer TOKEN" or the page's cookie.
bool CarriesSecret(const HttpRequest& request, const ApiSecret& secret);

// The cookie set when the page is opened with the right token: only sent back by the page's
// own requests, and never visible to its scripts.
std::string SecretCookie(const ApiSecret& secret);
