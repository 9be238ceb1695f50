/*
 * Makes, vets and compares the token that API requests carry. MakeSecretToken draws one from
 * getrandom, TokenRefusal vets one given as text, and SecretForPort pairs a token with its cookie
 * name. CarriesSecret looks at the Authorization field first and otherwise walks the Cookie
 * header; both ways end in SameSecret, the one place where tokens are compared.
 */
#include "view/server_secret.h"

#include <ctype.h>
#include <errno.h>
#include <string.h>
#include <sys/random.h>

namespace {

constexpr size_t kSecretBytes = 32;
constexpr size_t kMinTokenChars = 32;
constexpr size_t kMaxTokenChars = 256;

bool TokenChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// Only text is lowercased, so prefix must be given in lower case to match.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// Every value of cookie `name` in a Cookie header ("a=1; b=2").
bool AnyCookieMatches(const std::string& header, const ApiSecret& secret) {
  bool matched = false;
  size_t start = 0;
  while (start < header.size()) {
    size_t end = header.find(';', start);
    if (end == std::string::npos) end = header.size();
    size_t first = start;
    while (first < end && header[first] == ' ') ++first;
    const std::string pair = header.substr(first, end - first);
    const size_t equals = pair.find('=');
    if (equals != std::string::npos && pair.compare(0, equals, secret.cookie_name) == 0 &&
        equals == secret.cookie_name.size()) {
      // The loop goes on after a match or a mismatch, so a stale cookie of the same name ahead of
      // the right one does not hide it.
      matched |= SameSecret(pair.substr(equals + 1), secret.token);
    }
    start = end + 1;
  }
  return matched;
}

}  // namespace

std::string MakeSecretToken(std::string& error) {
  unsigned char bytes[kSecretBytes];
  size_t got = 0;
  while (got < sizeof bytes) {
    // A signal can interrupt getrandom and it may return fewer bytes than asked, so the loop fills
    // the rest from got on.
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = std::string("cannot read the system's random source: ") + strerror(errno);
      return std::string();
    }
    got += static_cast<size_t>(n);
  }
  static const char kHex[] = "0123456789abcdef";
  std::string token;
  for (unsigned char byte : bytes) {
    // High digit first: byte 0xA7 becomes "a7", so 32 bytes give 64 characters, within the range
    // TokenRefusal accepts.
    token += kHex[byte >> 4];
    token += kHex[byte & 15];
  }
  return token;
}

std::string TokenRefusal(const std::string& text) {
  if (text.size() < kMinTokenChars || text.size() > kMaxTokenChars) {
    return std::to_string(text.size()) + " characters; a token has " +
           std::to_string(kMinTokenChars) + " to " + std::to_string(kMaxTokenChars);
  }
  for (char c : text) {
    if (!TokenChar(c)) return "a token has only letters, digits and - . _ ~";
  }
  return std::string();
}

ApiSecret SecretForPort(std::string token, int port) {
  return ApiSecret{std::move(token), "kerfmark_token_" + std::to_string(port)};
}

bool SameSecret(const std::string& given, const std::string& expected) {
  // Every byte of the expected token is read whatever the given one holds.
  unsigned char differ = given.size() == expected.size() ? 0 : 1;
  for (size_t i = 0; i < expected.size(); ++i) {
    const char c = i < given.size() ? given[i] : 0;
    differ |= static_cast<unsigned char>(c ^ expected[i]);
  }
  // An empty expected token matches nothing, not even an empty given one, so the empty string
  // MakeSecretToken returns on failure admits no request.
  return differ == 0 && !expected.empty();
}

bool CarriesSecret(const HttpRequest& request, const ApiSecret& secret) {
  static const std::string kBearer = "bearer ";
  if (StartsWithNoCase(request.authorization, kBearer)) {
    size_t first = kBearer.size();
    while (first < request.authorization.size() && request.authorization[first] == ' ') ++first;
    // A Bearer field decides alone: when its token is wrong, the cookie is not tried.
    return SameSecret(request.authorization.substr(first), secret.token);
  }
  return AnyCookieMatches(request.cookie, secret);
}

std::string SecretCookie(const ApiSecret& secret) {
  return secret.cookie_name + "=" + secret.token + "; Path=/; HttpOnly; SameSite=Strict";
}
