/*
 * Checks the token that guards the view's API, first through plain calls and then against a
 * running server. The plain tests cover making a token, judging a given one, where an empty
 * refusal means it is accepted, and comparing two. The served tests take a request that
 * PageRequest has built with the right token, swap its token line through WithCredentials, and
 * read the status. The refusal test also compares the session before and after, so a 401 that
 * still did its work would fail.
 */
#include "view/server_secret.h"

#include <gtest/gtest.h>

#include "tests/view/raw_client.h"
#include "tests/view/served_sample.h"

namespace {

using view_test::kTestToken;
using view_test::PageRequest;
using view_test::RawClient;
using view_test::ServedSample;

TEST(ViewSecret, AMadeTokenIs256BitsOfHexAndNeverRepeats) {
  std::string error;
  const std::string first = MakeSecretToken(error), second = MakeSecretToken(error);
  EXPECT_EQ(error, "");
  // 64 hex digits of 4 bits each make the 256 bits.
  EXPECT_EQ(first.size(), 64u);
  EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos) << first;
  EXPECT_NE(first, second);
  // A made token has to pass the same rules as one given by the user.
  EXPECT_EQ(TokenRefusal(first), "");
}

TEST(ViewSecret, AGivenTokenIsLongEnoughAndNeedsNoEscaping) {
  // The lengths 32 and 256 are both taken, 31 and 257 are not. The ten characters of "AZaz09-._~"
  // and 22 more make 32. The last four rows are 32 long as well, so only their final character can
  // get them refused.
  struct Case {
    std::string token;
    bool taken;
  } cases[] = {
      {std::string(32, 'a'), true},        {"AZaz09-._~" + std::string(22, 'x'), true},
      {std::string(256, 'z'), true},       {std::string(31, 'a'), false},
      {std::string(257, 'a'), false},      {"", false},
      {std::string(31, 'a') + " ", false}, {std::string(31, 'a') + ";", false},
      {std::string(31, 'a') + "%", false}, {std::string(31, 'a') + "\xc3", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    EXPECT_EQ(TokenRefusal(c.token).empty(), c.taken) << TokenRefusal(c.token);
  }
}

TEST(ViewSecret, OnlyTheWholeTokenMatches) {
  const std::string token(40, 'k');
  EXPECT_TRUE(SameSecret(token, token));
  // A token of one repeated letter makes substr(1) its 39-character prefix too. The last two have
  // the right length and differ only at the end or at the start.
  for (const std::string& other : {std::string(), token.substr(1), token + "k",
                                   std::string(39, 'k') + "j", "j" + std::string(39, 'k')}) {
    EXPECT_FALSE(SameSecret(other, token)) << other;
  }
  // Equal but empty is no match, so an empty secret cannot be met by giving nothing.
  EXPECT_FALSE(SameSecret("", ""));
}

// What a tab's state and the mesh look like to anyone: a refused request must leave them so.
std::string Observable(ServedSample& served) {
  std::string seen;
  // The state is that of tab "a", the tab the refused requests name.
  served.OnHost([&] { seen = served.session().Mesh(-1) + served.session().State("a").dump(); });
  return seen;
}

// A page request with its token line replaced by `credentials` (a header line, or nothing).
std::string WithCredentials(int port, const std::string& method, const std::string& target,
                            const std::string& credentials, const std::string& body = "") {
  std::string request = PageRequest(port, method, target, body);
  const std::string own = "Authorization: Bearer " + kTestToken + "\r\n";
  // `credentials` must bring its own line ending, as the old one goes with the line. If
  // PageRequest wrote the line differently, find would give npos and replace would throw.
  return request.replace(request.find(own), own.size(), credentials);
}

TEST(ViewSecret, EveryApiRequestWithoutTheTokenIsRefusedAndChangesNothing) {
  ServedSample served;
  const int port = served.port();
  const std::string cookie = "kerfmark_token_" + std::to_string(port);
  const std::string press = R"({"kind":"press","x":400,"y":300,"buttons":1,"client":"a","seq":1})";
  const struct {
    const char* what;
    std::string credentials;
  } cases[] = {
      {"none", ""},
      {"a wrong bearer token", "Authorization: Bearer " + kTestToken + "x\r\n"},
      {"the token cut short", "Authorization: Bearer " + kTestToken.substr(1) + "\r\n"},
      {"another scheme", "Authorization: Basic " + kTestToken + "\r\n"},
      {"a wrong cookie", "Cookie: " + cookie + "=" + kTestToken + "x\r\n"},
      {"another port's cookie", "Cookie: kerfmark_token_1=" + kTestToken + "\r\n"},
  };
  const std::string before = Observable(served);
  RawClient client(port);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& request : ViewRoutes::ApiRequests()) {
      SCOPED_TRACE(request);
      // An entry such as "POST /api/event" is split at its first space.
      const std::string method = request.substr(0, request.find(' '));
      const std::string path = request.substr(request.find(' ') + 1);
      const std::string body = path == "/api/event" ? press : "{}";
      // The right token stands in the query of each request, yet 401 is expected: it opens the
      // page, not the API.
      client.Send(WithCredentials(port, method, path + "?client=a&token=" + kTestToken,
                                  c.credentials, method == "POST" ? body : ""));
      std::string answer;
      EXPECT_EQ(client.ReadAnswer(&answer), 401) << answer;
      EXPECT_NE(client.LastHeader().find("www-authenticate: bearer"), std::string::npos);
    }
  }
  EXPECT_EQ(Observable(served), before);
  // The press was never played: the tab has no gesture to drag.
  client.Send(PageRequest(port, "POST", "/api/event",
                          R"({"kind":"drag","x":420,"y":300,"buttons":1,"client":"a","seq":2})"));
  EXPECT_EQ(client.ReadAnswer(), 409);
}

// The page itself is served to anyone, but only opened with the token does it get the cookie,
// which then carries the token for the page's requests.
TEST(ViewSecret, ThePageGetsItsCookieOnlyWithTheRightToken) {
  ServedSample served;
  const int port = served.port();
  const std::string cookie = "kerfmark_token_" + std::to_string(port);
  const struct {
    std::string target;
    bool cookie;
  } cases[] = {
      {"/?token=" + kTestToken, true},
      {"/?test&token=" + kTestToken + "&size=960x540", true},
      {"/", false},
      {"/?token=", false},
      {"/?token=" + kTestToken + "x", false},
      {"/?token=" + kTestToken.substr(0, 20), false},
  };
  RawClient client(port);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    // With the token line removed, only the target can carry the token.
    client.Send(WithCredentials(port, "GET", c.target, ""));
    EXPECT_EQ(client.ReadAnswer(), 200);
    const std::string header = client.LastHeader();
    EXPECT_EQ(header.find("set-cookie:") != std::string::npos, c.cookie) << header;
    if (!c.cookie) continue;
    for (const char* attribute : {"; httponly", "; samesite=strict", "; path=/"}) {
      EXPECT_NE(header.find(attribute), std::string::npos) << attribute;
    }
    EXPECT_NE(header.find("set-cookie: " + cookie + "=" + kTestToken + ";"), std::string::npos);
  }
  // The cookie stands alone here, with no Authorization line, and behind another cookie that the
  // server has to pass over.
  client.Send(WithCredentials(port, "GET", "/api/state",
                              "Cookie: theme=dark; " + cookie + "=" + kTestToken + "\r\n"));
  EXPECT_EQ(client.ReadAnswer(), 200);
}

}  // namespace
