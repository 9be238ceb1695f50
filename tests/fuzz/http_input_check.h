// The view server's request handling against any bytes a client may send on one connection.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

namespace fuzz {

// The input is one connection's bytes after a first byte that says how they arrive (in pieces
// of 1 to 64 bytes). They are cut into requests by the server's framer, as the connection
// reads them, and each is answered by the server's routes on a fresh session of the bundled
// sample, in order. Empty when all went soundly, else what broke: the framing depends on how
// the bytes arrived, the framer holds more than its bound or stalls, an answer is a server
// error or a status the server never gives, a JSON answer is no JSON object, or the session's
// state and mesh cannot be read afterwards.
std::string CheckHttpInput(const uint8_t* data, size_t size);

// The token the routes are given; the kept inputs carry it as "Authorization: Bearer" or as
// the page's cookie (kerfmark_token_8470). A request to the API without it must be refused
// and leave the mesh and the state as they were.
inline constexpr const char* kFuzzToken = "fuzz-token-0123456789abcdef-0123456789";

}  // namespace fuzz
