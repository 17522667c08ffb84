// The door's web host over the real binary, with a scripted WebSocket caller: the HTTP answers
// and their bounds, a visit played with split, fragmented and interleaved frames, the faults a
// browser can commit (unmasked and oversized frames, a close or a drop mid-visit), and a hundred
// connections from one address under the per-address limit.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/door_process.h"
#include "support/process_cpu.h"
#include "support/prompts.h"
#include "support/scripted_caller.h"
#include "support/web_socket_client.h"

namespace mp::test {
namespace {

const std::string kNamePrompt = "ENTER YOUR NAME OR HANDLE:  ";
const std::string kField = "\x1b[47m _ ";  // the input field, drawn after each prompt
const std::string kBusy = "all nodes busy\r\n";

// Waits for the prompt after `from` and the field drawn after it.
bool WaitForPrompt(WebSocketClient& c, const std::string& prompt, size_t from = 0) {
  if (!c.WaitForText(prompt, 10000, from)) return false;
  return c.WaitForText(kField, 10000, c.received.find(prompt, from));
}

struct WebDoor {
  WebDoor(const std::vector<std::string>& options = {}) : listener(dir) {
    listener.mode = "--listen-web";
    started = listener.Start(options);
  }
  DataDir dir;
  ListenerProcess listener;
  bool started = false;
};

// A new name's password, chosen and typed again after `mark`; mark moves past the prompts.
bool ChoosePassword(WebSocketClient& c, size_t& mark) {
  for (const std::string prompt : {"CHOOSE A PASSWORD:  ", "TYPE IT AGAIN:  "}) {
    if (!WaitForPrompt(c, prompt, mark)) return false;
    mark = c.received.find(prompt, mark) + prompt.size();
    c.SendKeys("secret\r");
  }
  return true;
}

// A caller at the main menu, logged in as name; false when a step did not come.
bool ReachMenu(WebSocketClient& c, const std::string& name) {
  if (!c.Handshake() || !c.WaitForText(kNotice, 10000)) return false;
  c.SendKeys("\r");
  if (!WaitForPrompt(c, kNamePrompt)) return false;
  size_t mark = c.received.size();
  c.SendKeys(name + "\r");
  // A new name chooses its password ("secret"); a known one types it.
  if (!WaitForPrompt(c, "PASSWORD:  ", mark)) return false;
  if (c.received.find("CHOOSE A PASSWORD:  ", mark) != std::string::npos) {
    if (!ChoosePassword(c, mark)) return false;
  } else {
    mark = c.received.find("PASSWORD:  ", mark);
    c.SendKeys("secret\r");
  }
  return WaitForPrompt(c, kMenuPrompt, mark);
}

// The whole response to a raw request, until the door closes the connection.
std::string Exchange(int port, const std::string& request) {
  WebSocketClient c(port);
  c.SendRaw(request);
  c.WaitForClose(10000);
  return c.head;
}

TEST(WebHost, AnswersEveryRequestAndReadsNoFile) {
  WebDoor door;
  ASSERT_TRUE(door.started) << door.listener.output;
  door.dir.Write("SCORES.DAT", "SECRET\r\n 99 \r\n");
  const std::string upgrade = "Upgrade: websocket\r\nConnection: Upgrade\r\n";
  const std::string key = "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n";
  std::string fiftyOne;
  for (int i = 0; i < 51; ++i) fiftyOne += "X-" + std::to_string(i) + ": v\r\n";
  struct Row {
    std::string request, status;
  };
  const std::vector<Row> rows = {
      {"GET / HTTP/1.1\r\nHost: d\r\n\r\n", "HTTP/1.1 200 OK"},
      {"GET /SCORES.DAT HTTP/1.1\r\nHost: d\r\n\r\n", "HTTP/1.1 404"},
      {"GET /../SCORES.DAT HTTP/1.1\r\nHost: d\r\n\r\n", "HTTP/1.1 404"},
      {"GET /moonpurse HTTP/1.1\r\nHost: d\r\n\r\n", "HTTP/1.1 404"},
      {"POST /ws HTTP/1.1\r\nHost: d\r\nContent-Length: 3\r\n\r\nabc", "HTTP/1.1 404"},
      {"GET / HTTP/1.1\r\nHost: d\r\n" + fiftyOne + "\r\n", "HTTP/1.1 400"},
      {"GET / HTTP/1.1\r\nX-Long: " + std::string(9000, 'x') + "\r\n\r\n", "HTTP/1.1 400"},
      {"GET /" + std::string(9000, 'x'), "HTTP/1.1 400"},  // refused before the line ends
      {"GET /ws HTTP/1.1\r\nHost: d\r\n" + upgrade + "Sec-WebSocket-Version: 8\r\n" + key + "\r\n",
       "HTTP/1.1 400"},
      {"GET /ws HTTP/1.1\r\nHost: d\r\n" + upgrade +
           "Sec-WebSocket-Version: 13\r\n"
           "Sec-WebSocket-Key: not a key\r\n\r\n",
       "HTTP/1.1 400"},
      {"GET /ws HTTP/1.1\r\nHost: d\r\n\r\n", "HTTP/1.1 400"},
  };
  for (const Row& r : rows) {
    std::string response = Exchange(door.listener.port(), r.request);
    EXPECT_EQ(response.substr(0, r.status.size()), r.status) << r.request.substr(0, 80);
    EXPECT_EQ(response.find("SECRET"), std::string::npos);
  }
  // A request whose sender then ends its side of the connection is answered all the same.
  WebSocketClient halfClosed(door.listener.port());
  halfClosed.SendRaw("GET /nothing HTTP/1.1\r\nHost: d\r\n\r\n");
  ::shutdown(halfClosed.fd, SHUT_WR);
  EXPECT_TRUE(halfClosed.WaitForClose(10000));
  EXPECT_EQ(halfClosed.head.substr(0, 12), "HTTP/1.1 404");
  std::string page = Exchange(door.listener.port(), rows[0].request);
  size_t body = page.find("\r\n\r\n") + 4;
  size_t length = std::stoul(page.substr(page.find("Content-Length: ") + 16));
  EXPECT_EQ(page.size() - body, length);
  EXPECT_NE(page.find("<title>MOONPURSE</title>"), std::string::npos);
  EXPECT_NE(page.find("cols: 80, rows: 25"), std::string::npos);
  EXPECT_TRUE(door.listener.WaitForChildren(0));  // no request made a visit
  EXPECT_EQ(door.listener.Stop(), 0);
}

TEST(WebHost, IdleConnectionsFromOneHostKeepNoOtherOut) {
  WebDoor door;
  ASSERT_TRUE(door.started) << door.listener.output;
  std::vector<int> idle;  // connections that never send a byte
  for (int i = 0; i < 300; ++i) {
    idle.push_back(ConnectLoopback(door.listener.port()));
    ASSERT_GE(idle.back(), 0);
  }
  WebSocketClient other(door.listener.port());
  ::close(other.fd);
  other.fd = ConnectLoopback(door.listener.port(), "127.0.0.2");
  ASSERT_GE(other.fd, 0);
  other.SendRaw("GET / HTTP/1.1\r\nHost: d\r\n\r\n");
  EXPECT_TRUE(other.WaitForClose(10000));
  EXPECT_EQ(other.head.substr(0, 15), "HTTP/1.1 200 OK");
  // The oldest idle ones made room; the newest still wait for their request.
  char byte;
  EXPECT_EQ(::recv(idle.front(), &byte, 1, 0), 0);
  pollfd p{idle.back(), POLLIN, 0};
  EXPECT_EQ(::poll(&p, 1, 100), 0);
  for (int fd : idle) ::close(fd);
  EXPECT_EQ(door.listener.Stop(), 0);
}

// A slowloris from 300 addresses, one connection each, keeps the reception full; a slow browser
// from an address that sorts before all of theirs sends its request a few bytes at a time while
// the flood goes on. The reception lets go of the longest waiters, so the browser gets its page,
// five times out of five.
TEST(WebHost, ASlowBrowserGetsInUnderASlowloris) {
  WebDoor door;
  ASSERT_TRUE(door.started) << door.listener.output;
  std::vector<int> idle;
  int next = 0;
  auto flood = [&](int n) {
    for (int i = 0; i < n; ++i, ++next) {
      const std::string from =
          "127.0." + std::to_string(1 + next / 250) + "." + std::to_string(1 + next % 250);
      idle.push_back(ConnectLoopback(door.listener.port(), from.c_str()));
      ASSERT_GE(idle.back(), 0) << from;
    }
  };
  flood(300);
  int pages = 0;
  const std::string request = "GET / HTTP/1.1\r\nHost: d\r\n\r\n";
  for (int round = 0; round < 5; ++round) {
    WebSocketClient browser(door.listener.port());
    ::close(browser.fd);
    browser.fd = ConnectLoopback(door.listener.port(), "127.0.0.1");
    ASSERT_GE(browser.fd, 0);
    for (size_t at = 0; at < request.size(); at += 4) {
      browser.SendRaw(request.substr(at, 4));
      flood(5);  // 40 more connections while the request trickles in, well under the 256 places
      browser.Pump(5);
    }
    browser.WaitForClose(10000);
    pages += browser.head.rfind("HTTP/1.1 200 OK", 0) == 0;
  }
  EXPECT_EQ(pages, 5);
  for (int fd : idle) ::close(fd);
  EXPECT_EQ(door.listener.Stop(), 0);
}

// Empty continuation frames without end: past the frames a message may have, the caller is
// closed with 1008 at once, the visit ends as a carrier loss, and the flood costs the door a
// few milliseconds of CPU (before, a core ran flat out until the caller stopped).
TEST(WebHost, AFloodOfEmptyFramesIsClosedAtOnceAtASmallCost) {
  WebDoor door;
  ASSERT_TRUE(door.started) << door.listener.output;
  WebSocketClient c(door.listener.port());
  ASSERT_TRUE(ReachMenu(c, "FLOODER")) << c.received;
  const double cpuBefore = ProcessTreeCpuMs(door.listener.pid());
  std::string chunk = WsFrame(kWsBinary, "", false);
  for (int i = 0; i < 10000; ++i) chunk += WsFrame(kWsContinuation, "", false);
  const auto start = std::chrono::steady_clock::now();
  auto elapsedMs = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
  };
  while (!c.closed && elapsedMs() < 10000) {
    c.SendRaw(chunk);
    c.Pump(0);
  }
  EXPECT_TRUE(c.WaitForClose(5000));
  EXPECT_EQ(c.closeCode, 1008);
  EXPECT_LT(elapsedMs(), 5000);
  EXPECT_TRUE(door.listener.WaitForOutput(" carrier ", 1)) << door.listener.output;
  ASSERT_TRUE(door.listener.WaitForChildren(0));
  const double cpuMs = ProcessTreeCpuMs(door.listener.pid()) - cpuBefore;
  EXPECT_LT(cpuMs, 1000) << "the flood cost " << cpuMs << " ms of CPU";
  EXPECT_EQ(door.listener.Stop(), 0);
}

TEST(WebHost, AWebSocketFromAForeignPageIsRefusedAndLogged) {
  WebDoor door({"--web-origin", "https://bbs.example.org"});
  ASSERT_TRUE(door.started) << door.listener.output;
  const std::string port = std::to_string(door.listener.port());
  const std::string ws =
      "GET /ws HTTP/1.1\r\nHost: 127.0.0.1:" + port +
      "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n";
  struct Row {
    std::string origin, status;
  } rows[] = {
      {"Origin: http://evil.example\r\n", "HTTP/1.1 403"},
      {"Origin: null\r\n", "HTTP/1.1 403"},
      {"Origin: http://127.0.0.1:" + port + "\r\n", "HTTP/1.1 101"},
      {"Origin: https://bbs.example.org\r\n", "HTTP/1.1 101"},
  };
  for (const Row& r : rows) {
    WebSocketClient c(door.listener.port());
    c.SendRaw(ws + r.origin + "\r\n");
    if (r.status == "HTTP/1.1 101") {
      ASSERT_TRUE(c.WaitForText(kNotice, 10000)) << r.origin << c.head;
      EXPECT_EQ(c.head.substr(0, r.status.size()), r.status);
      c.Drop();
    } else {
      c.WaitForClose(10000);
      EXPECT_EQ(c.head.substr(0, r.status.size()), r.status) << r.origin << c.head;
    }
  }
  EXPECT_TRUE(door.listener.WaitForOutput(" forbidden origin ", 2)) << door.listener.output;
  EXPECT_EQ(door.listener.Stop(), 0);
}

TEST(WebHost, AVisitWithSplitFragmentedAndInterleavedFrames) {
  WebDoor door;
  ASSERT_TRUE(door.started) << door.listener.output;
  WebSocketClient c(door.listener.port());
  int one = 1;
  ::setsockopt(c.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  ASSERT_TRUE(c.Handshake()) << c.head;
  EXPECT_NE(c.head.find("Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n"),
            std::string::npos)
      << c.head;
  ASSERT_TRUE(c.WaitForText(kNotice, 10000)) << c.received;
  EXPECT_NE(c.received.find("\x1b[2J\x1b[H"), std::string::npos);  // the modern terminal's clear

  // Enter, as a frame sent one byte per write.
  for (char b : WsFrame(kWsBinary, "\r")) c.SendRaw(std::string(1, b));
  ASSERT_TRUE(WaitForPrompt(c, kNamePrompt)) << c.received;
  // "DAX" in three fragments with a ping between them, then DEL, then "VE" and Enter.
  size_t mark = c.received.size();
  c.SendRaw(WsFrame(kWsBinary, "D", false) + WsFrame(kWsContinuation, "A", false) +
            WsFrame(kWsPing, "hello") + WsFrame(kWsContinuation, "X", true));
  ASSERT_TRUE(c.WaitForText("X", 5000, mark)) << c.received.substr(mark);
  mark = c.received.size();
  c.SendKeys("\x7f");
  ASSERT_TRUE(c.WaitForText("_ ", 5000, mark)) << c.received.substr(mark);  // the X erased
  mark = c.received.size();
  c.SendKeys("VE\r");
  ASSERT_TRUE(ChoosePassword(c, mark)) << c.received.substr(mark);
  ASSERT_TRUE(WaitForPrompt(c, kMenuPrompt, mark)) << c.received.substr(mark);
  EXPECT_EQ(c.pongs, "hello");
  EXPECT_NE(c.received.find("\xe2\x95"), std::string::npos);  // box drawing, as UTF-8
  EXPECT_EQ(c.received.find("\xcd"), std::string::npos);      // and no CP437 byte for it

  c.SendKeys("7");
  EXPECT_TRUE(c.WaitForClose(10000));
  EXPECT_EQ(c.closeCode, 1000);
  EXPECT_NE(door.dir.Read("SCORES.DAT").find("DAVE\r\n"), std::string::npos)
      << door.dir.Read("SCORES.DAT");
  EXPECT_TRUE(door.listener.WaitForOutput(" orderly ")) << door.listener.output;  // the caller log
  EXPECT_TRUE(door.listener.WaitForChildren(0));
  EXPECT_EQ(door.listener.Stop(), 0);
  EXPECT_TRUE(DoorsRunningFrom(door.dir).empty());
}

TEST(WebHost, ABrowsersFaultsEndTheVisitAsACarrierLoss) {
  WebDoor door;
  ASSERT_TRUE(door.started) << door.listener.output;
  struct Row {
    const char* what;
    std::string frames;  // what the caller sends at the menu; empty: the connection is dropped
    int closeCode;       // the door's close frame; -1: none expected
  };
  const Row rows[] = {
      {"an unmasked frame", WsFrame(kWsBinary, "1", true, false), 1002},
      {"a frame over the size limit", WsFrame(kWsBinary, std::string(100000, '1')), 1009},
      {"a close mid-visit", WsFrame(kWsClose, "\x03\xe9"), 1001},  // the echo of the caller's
      {"a drop mid-visit", "", -1},
  };
  size_t faults = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    WebSocketClient c(door.listener.port());
    ASSERT_TRUE(ReachMenu(c, "FAULTY")) << c.received;
    ASSERT_TRUE(door.listener.WaitForChildren(1));
    if (r.frames.empty()) {
      c.Drop();
    } else {
      c.SendRaw(r.frames);
      EXPECT_TRUE(c.WaitForClose(10000));
      EXPECT_EQ(c.closeCode, r.closeCode);
    }
    EXPECT_TRUE(door.listener.WaitForChildren(0));
    // A lost carrier saves the balance as the caller left it.
    EXPECT_EQ(door.dir.Read("SCORES.DAT").substr(0, 15), "FAULTY\r\n 500 \r\n");
    ++faults;
    EXPECT_TRUE(door.listener.WaitForOutput(" carrier ", faults)) << door.listener.output;
  }
  EXPECT_EQ(door.listener.Stop(), 0);
  EXPECT_TRUE(DoorsRunningFrom(door.dir).empty());
}

TEST(WebHost, SigtermEndsEveryVisitWithItsGoodbyeAndANormalClose) {
  WebDoor door;
  ASSERT_TRUE(door.started) << door.listener.output;
  std::vector<std::unique_ptr<WebSocketClient>> callers;
  for (int i = 0; i < 3; ++i)
    callers.push_back(std::make_unique<WebSocketClient>(door.listener.port()));
  ASSERT_TRUE(ReachMenu(*callers[0], "SIGNALLED"))
      << callers[0]->received;  // the others at the notice
  for (int i = 1; i < 3; ++i)
    ASSERT_TRUE(callers[i]->Handshake() && callers[i]->WaitForText(kNotice, 10000));
  ASSERT_TRUE(door.listener.WaitForChildren(3));
  std::vector<size_t> marks;
  for (auto& c : callers) marks.push_back(c->received.size());
  int status = -2;
  std::thread stop([&] { status = door.listener.Stop(); });
  for (size_t i = 0; i < callers.size(); ++i) {
    EXPECT_TRUE(callers[i]->WaitForClose(10000)) << i;
    EXPECT_EQ(callers[i]->closeCode, 1000) << i;
    EXPECT_NE(callers[i]->received.find("Now returning to", marks[i]), std::string::npos) << i;
  }
  stop.join();
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(DoorsRunningFrom(door.dir).empty());
}

TEST(WebHost, AHundredConnectionsFromOneAddress) {
  WebDoor door({"--max-per-address", "10", "--max-callers", "50"});
  ASSERT_TRUE(door.started) << door.listener.output;
  std::vector<std::unique_ptr<WebSocketClient>> callers;
  for (int i = 0; i < 100; ++i) {
    callers.push_back(std::make_unique<WebSocketClient>(door.listener.port()));
    ASSERT_TRUE(callers.back()->Handshake()) << i << ": " << callers.back()->head;
  }
  // Each hears the notice or, past the limit, the busy message and a normal close.
  auto decided = [](const WebSocketClient& c) {
    return c.received.find(kNotice) != std::string::npos || c.closed;
  };
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < end &&
         !std::all_of(callers.begin(), callers.end(), [&](const auto& c) { return decided(*c); })) {
    for (auto& c : callers)
      if (!decided(*c)) c->Pump(2);
  }
  std::vector<WebSocketClient*> served;
  int busy = 0;
  for (auto& c : callers) {
    if (c->received.find(kNotice) != std::string::npos) served.push_back(c.get());
    busy += c->received == kBusy && c->closeCode == 1000 && c->closed;
  }
  EXPECT_EQ(served.size(), 10u);
  EXPECT_EQ(busy, 90);
  EXPECT_TRUE(door.listener.WaitForOutput(" busy ", 90)) << door.listener.output;
  EXPECT_TRUE(door.listener.WaitForChildren(10));
  // Once they hang up, the address is served again.
  for (WebSocketClient* c : served) c->Drop();
  EXPECT_TRUE(door.listener.WaitForChildren(0));
  WebSocketClient again(door.listener.port());
  EXPECT_TRUE(again.Handshake() && again.WaitForText(kNotice, 10000)) << again.received;
  again.Drop();
  EXPECT_TRUE(door.listener.WaitForChildren(0));
  EXPECT_EQ(door.listener.Stop(), 0);
  EXPECT_TRUE(DoorsRunningFrom(door.dir).empty());
}

}  // namespace
}  // namespace mp::test
