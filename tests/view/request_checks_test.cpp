/*
 * Runs hand-built request headers through RefusalReason against the names that ServedHosts gives
 * for an address and port. An empty reason means the request is served, and other text says why it
 * is refused. The first test walks a table for a loopback server, and the second follows one
 * request to an explicit address while its Host and Origin change.
 */
#include "view/request_checks.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* what;
  // Filled by position: method, Host, whether an Origin was sent, the Origin, the Sec-Fetch-Site
  // value, Content-Type.
  RequestHeaders headers;
  bool served;
};

TEST(ViewRequestChecks, OnlyTheServersOwnPageIsAnswered) {
  // Given only the address, the list must hold localhost:8470 too, or the second case would be
  // refused.
  const std::vector<std::string> hosts = ServedHosts("127.0.0.1", 8470);
  const std::string own = "http://127.0.0.1:8470";
  const Case cases[] = {
      {"the page itself", {"GET", "127.0.0.1:8470", false, "", "none", ""}, true},
      {"by the name localhost", {"GET", "localhost:8470", false, "", "", ""}, true},
      {"the page's own POST",
       {"POST", "127.0.0.1:8470", true, own, "same-origin", "application/json"},
       true},
      {"no Host", {"GET", "", false, "", "", ""}, false},
      {"another port", {"GET", "127.0.0.1:8471", false, "", "", ""}, false},
      {"a rebound name", {"GET", "attacker.example:8470", false, "", "", ""}, false},
      {"a foreign Origin",
       {"POST", "127.0.0.1:8470", true, "http://attacker.example", "", "application/json"},
       false},
      {"a foreign Origin on a GET",
       {"GET", "127.0.0.1:8470", true, "http://attacker.example", "", ""},
       false},
      {"an https Origin",
       {"POST", "127.0.0.1:8470", true, "https://127.0.0.1:8470", "", "application/json"},
       false},
      {"a null Origin", {"POST", "127.0.0.1:8470", true, "null", "", "application/json"}, false},
      {"a POST without Origin",
       {"POST", "127.0.0.1:8470", false, "", "", "application/json"},
       false},
      {"a cross-site fetch", {"GET", "127.0.0.1:8470", false, "", "cross-site", ""}, false},
      {"a form post", {"POST", "127.0.0.1:8470", true, own, "same-origin", "text/plain"}, false},
      {"another method",
       {"PUT", "127.0.0.1:8470", true, own, "same-origin", "application/json"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RefusalReason(c.headers, hosts).empty(), c.served) << RefusalReason(c.headers, hosts);
  }
}

TEST(ViewRequestChecks, AnExplicitHostIsServedBesideTheLoopbackNames) {
  const std::vector<std::string> hosts = ServedHosts("192.168.1.5", 9000);
  RequestHeaders request{"POST", "192.168.1.5:9000", true, "http://192.168.1.5:9000",
                         "",     "application/json"};
  EXPECT_EQ(RefusalReason(request, hosts), "");
  request.host = "127.0.0.1:9000";
  EXPECT_EQ(RefusalReason(request, hosts), "");  // another of its own names
  request.origin = "http://192.168.1.6:9000";
  EXPECT_EQ(RefusalReason(request, hosts), "foreign Origin");
}

}  // namespace
