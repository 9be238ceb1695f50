// The tabs' sockets: opened only as every API request is let in, every change pushed to every
// open one in order, and a tab that reads nothing dropped rather than held.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/view/raw_client.h"
#include "tests/view/served_sample.h"

namespace {

using std::chrono::milliseconds;
using view_test::kTestToken;
using view_test::PageRequest;
using view_test::RawClient;
using view_test::ServedSample;
using view_test::WriteGrid;

// The key and the accept value of the WebSocket protocol's own example.
constexpr const char* kKey = "dGhlIHNhbXBsZSBub25jZQ==";
constexpr const char* kAccept = "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=";

// A page's upgrade with its token and Origin lines replaced by `credentials` and `origin`.
std::string Upgrade(int port, const std::string& credentials, const std::string& origin,
                    const std::string& upgrade_fields) {
  // Each part passed in is empty or made of whole lines with their own endings; the last "\r\n" is
  // the empty line that closes the header.
  return "GET /api/socket?client=a HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n" +
         credentials + origin + upgrade_fields + "\r\n";
}

std::string OwnOrigin(int port) {
  return "Origin: http://127.0.0.1:" + std::to_string(port) + "\r\n";
}

const std::string kBearer = "Authorization: Bearer " + kTestToken + "\r\n";
const std::string kUpgradeFields = std::string("Upgrade: websocket\r\nConnection: Upgrade\r\n") +
                                   "Sec-WebSocket-Key: " + kKey +
                                   "\r\nSec-WebSocket-Version: 13\r\n";

// An open socket of tab "a".
void OpenSocket(RawClient& client, int port) {
  // After the 101 the connection carries WebSocket frames, to be read with ReadFrame and no longer
  // with ReadAnswer.
  client.Send(Upgrade(port, kBearer, OwnOrigin(port), kUpgradeFields));
  ASSERT_EQ(client.ReadAnswer(), 101);
}

struct Frame {
  int opcode = -1;  // -1: none came within the wait
  std::string payload;
};

// One frame off the socket: its first byte and payload; false when none came within the wait.
bool ReadOneFrame(RawClient& client, milliseconds wait, uint8_t& first, std::string& payload) {
  const std::string head = client.ReadBytes(2, wait);
  if (head.size() < 2) return false;
  // The low seven bits are the length; the top bit would announce a mask, which a server's frames
  // do not have, so the payload follows the length directly.
  uint64_t size = static_cast<uint8_t>(head[1]) & 0x7f;
  // Lengths up to 125 stand in the byte itself; 126 and 127 say that the real length follows in 2
  // or 8 bytes.
  const size_t extra = size == 126 ? 2 : size == 127 ? 8 : 0;
  if (extra > 0) {
    const std::string more = client.ReadBytes(extra, wait);
    if (more.size() < extra) return false;
    size = 0;
    // The highest byte comes first: 0x01 0x2c gives 1 * 256 + 44 = 300. Without the cast, a byte
    // from 0x80 up would count as negative where char is signed.
    for (char c : more) size = size * 256 + static_cast<uint8_t>(c);
  }
  first = static_cast<uint8_t>(head[0]);
  payload = client.ReadBytes(size, wait);
  return payload.size() == size;
}

// The next message the server sends, its fragments joined; its pings are passed over.
Frame ReadFrame(RawClient& client, milliseconds wait = milliseconds(10000)) {
  Frame message;
  for (;;) {
    uint8_t first = 0;
    std::string payload;
    // A wait that runs out in the middle of a message drops the fragments read so far and gives
    // opcode -1.
    if (!ReadOneFrame(client, wait, first, payload)) return {};
    const int opcode = first & 0x0f;
    // Pings and pongs may come between two fragments, so they must leave `message` untouched.
    if (opcode == 9 || opcode == 10) continue;
    // Later fragments have opcode 0, so the first one's is kept: frames starting 0x02 and 0x80
    // join into one message of opcode 2.
    if (opcode != 0) message.opcode = opcode;
    message.payload += payload;
    // The top bit marks the last fragment.
    if (first & 0x80) return message;
  }
}

// `index` counts 4-byte words, so 1 reads bytes 4 to 7; `bytes` must reach that far. The copy
// avoids reading through a pointer that may not be aligned.
uint32_t Word(const std::string& bytes, size_t index) {
  uint32_t word = 0;
  memcpy(&word, bytes.data() + index * 4, 4);
  return word;
}

// The change comes from tab "b", while the sockets belong to tab "a".
std::string Shown(int object, bool visible) {
  return nlohmann::json{{"client", "b"}, {"object", object}, {"visible", visible}}.dump();
}

TEST(ViewTabSocket, OpensOnlyWithTheTokenFromThePagesOrigin) {
  ServedSample served;
  const int port = served.port();
  const std::string cookie =
      "Cookie: kerfmark_token_" + std::to_string(port) + "=" + kTestToken + "\r\n";
  // The page of another site has the right cookie, so its Origin alone brings the 403. A missing
  // upgrade or a version other than 13 gets 426 although the token is right.
  const struct {
    const char* what;
    std::string credentials, origin, upgrade;
    int status;
  } cases[] = {
      {"the bearer token", kBearer, OwnOrigin(port), kUpgradeFields, 101},
      {"the page's cookie", cookie, OwnOrigin(port), kUpgradeFields, 101},
      {"no token", "", OwnOrigin(port), kUpgradeFields, 401},
      {"a wrong token", "Authorization: Bearer " + kTestToken + "x\r\n", OwnOrigin(port),
       kUpgradeFields, 401},
      {"another site's page", cookie, "Origin: http://example.com\r\n", kUpgradeFields, 403},
      {"no upgrade", kBearer, OwnOrigin(port), "", 426},
      {"another protocol version", kBearer, OwnOrigin(port),
       "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + std::string(kKey) +
           "\r\nSec-WebSocket-Version: 8\r\n",
       426},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a new connection, since one that was upgraded takes no further HTTP
    // requests.
    RawClient client(port);
    client.Send(Upgrade(port, c.credentials, c.origin, c.upgrade));
    EXPECT_EQ(client.ReadAnswer(), c.status);
    if (c.status == 101) {
      std::string accept = kAccept;
      // LastHeader gives the header in lower case, so the expected value has to be lowered as
      // well.
      for (char& letter : accept) letter = static_cast<char>(tolower(letter));
      EXPECT_NE(client.LastHeader().find("sec-websocket-accept: " + accept), std::string::npos)
          << client.LastHeader();
    }
  }
}

TEST(ViewTabSocket, EveryChangeIsPushedToEveryOpenTabInOrder) {
  ServedSample served;
  const int port = served.port();
  RawClient first(port), second(port), page(port);
  OpenSocket(first, port);
  OpenSocket(second, port);
  const struct {
    const char* what;
    std::string path, body;
    bool pushed;
  } steps[] = {
      {"hiding an object", "/api/objects", Shown(0, false), true},
      {"an orbit: only this tab's view", "/api/camera",
       R"({"client": "b", "op": "orbit", "dx": 30, "dy": 10})", false},
      {"making another object current", "/api/objects", R"({"client": "b", "current": 1})", true},
      {"showing it again", "/api/objects", Shown(0, true), true},
  };
  // The mesh revision the sockets were last brought to; the patch of the next change is asked for
  // from here.
  int64_t revision = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    page.Send(PageRequest(port, "POST", step.path, step.body));
    ASSERT_EQ(page.ReadAnswer(), 200);
    // Nothing is read here, yet a frame pushed by mistake would be noticed: the next step would
    // read it in place of its own.
    if (!step.pushed) continue;
    std::string patch;
    nlohmann::json state;
    served.OnHost([&] {
      state = served.session().State("b");
      patch = served.session().Mesh(revision);
    });
    // If the revision stayed the same, no mesh frame is awaited, only the status.
    const bool mesh_changed = state["status"]["revision"] != revision;
    for (RawClient* tab : {&first, &second}) {
      if (mesh_changed) {
        const Frame change = ReadFrame(*tab);
        // Opcode 2 is binary, for the mesh, and 1 is text, for the status; the mesh comes first.
        ASSERT_EQ(change.opcode, 2);
        // Compared inside EXPECT_TRUE so that a failure does not print the binary patch.
        EXPECT_TRUE(change.payload == patch) << "the change as GET /api/mesh?since= has it";
        EXPECT_EQ(Word(change.payload, 1), 1u) << "a change, not the whole mesh";
      }
      const Frame status = ReadFrame(*tab);
      ASSERT_EQ(status.opcode, 1);
      EXPECT_EQ(nlohmann::json::parse(status.payload)["status"], state["status"]);
    }
    revision = state["status"]["revision"];
  }
}

TEST(ViewTabSocket, ATabThatReadsNothingIsDroppedAndTheOthersGoOn) {
  // Each change of the grid's one object is a few megabytes: far more than the sockets'
  // buffers hold after a few of them.
  const std::string grid = WriteGrid(200);
  ServerLimits limits;
  // 16 MiB, so a few unread changes of this size cross it once the sockets' buffers are full.
  limits.max_push_bytes_per_tab = size_t{16} << 20;
  ServedSample served(limits, grid);
  const int port = served.port();
  RawClient reader(port), idle(port, "127.0.0.1", 4096), page(port);
  OpenSocket(reader, port);
  OpenSocket(idle, port);
  bool dropped = false;
  // How many changes the buffers take is not fixed, so the loop runs until the drop, for at most
  // 60 changes.
  for (int i = 0; i < 60 && !dropped; ++i) {
    // Even rounds hide the object and odd ones show it, so each round is a real change.
    page.Send(PageRequest(port, "POST", "/api/objects", Shown(0, i % 2 == 1)));
    ASSERT_EQ(page.ReadAnswer(nullptr, milliseconds(20000)), 200);
    // The reader takes both frames of each round; left unread, they would pile up against the same
    // limit that `idle` is meant to cross.
    EXPECT_EQ(ReadFrame(reader).opcode, 2);
    EXPECT_EQ(ReadFrame(reader).opcode, 1);
    dropped = idle.HungUp();
  }
  EXPECT_TRUE(dropped);
  // The reader is still served, and so are the page's requests.
  page.Send(PageRequest(port, "POST", "/api/objects", Shown(0, false)));
  EXPECT_EQ(page.ReadAnswer(nullptr, milliseconds(20000)), 200);
  EXPECT_EQ(ReadFrame(reader).opcode, 2);
  std::remove(grid.c_str());
}

}  // namespace
