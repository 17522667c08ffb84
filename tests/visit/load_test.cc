// A hundred callers at once on one data directory: a hundred door processes on socketpairs, each
// playing a few Lucky Dice rolls and leaving with "7". No save may be lost to another node's, no
// data file may be torn, and no process may be left. Then fifty callers at once through the web
// host's WebSockets, with the same rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bank/score_file.h"
#include "support/caller_screen.h"
#include "support/door_process.h"
#include "support/scripted_caller.h"
#include "support/web_socket_client.h"

namespace mp::test {
namespace {

constexpr int kCallers = 100;
constexpr int kRolls = 3;

struct Caller {
  std::string name;
  int bet = 10;  // each caller bets differently, so that balances differ
  std::unique_ptr<DoorProcess> door;
  bool played = false;
  int status = -1;
  int64_t finalCash = -1;  // as the dice board showed it after the last roll
};

// The balance on the dice board's cash field (row 20 from column 19), "1,234" read as 1234.
int64_t CashOnBoard(const std::string& received) {
  CallerScreen screen;
  screen.Feed(received);
  std::string text = screen.Text(20, 19, 14);
  std::string digits;
  for (char c : text)
    if ((c >= '0' && c <= '9') || c == '-') digits += c;
  return digits.empty() ? -1 : std::stoll(digits);
}

// What a web caller received, back in CP437: each UTF-8 form of a CP437 character as its byte.
std::string Cp437FromUtf8(const std::string& utf8) {
  std::map<std::string, char> bytes;
  for (int b = 0x80; b < 0x100; ++b)
    bytes[CallerScreen::Utf8FromCp437(std::string(1, static_cast<char>(b)))] = static_cast<char>(b);
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    size_t n = 1;
    auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead >= 0xf0)
      n = 4;
    else if (lead >= 0xe0)
      n = 3;
    else if (lead >= 0xc0)
      n = 2;
    auto it = bytes.find(utf8.substr(i, n));
    out += it != bytes.end() ? it->second : utf8[i];
    i += it != bytes.end() ? n : 1;
  }
  return out;
}

void PlayOneCaller(Caller& c) {
  std::vector<ScriptStep> steps = ToMenuScript(c.name);
  for (const ScriptStep& s : DiceScript(c.bet, kRolls)) steps.push_back(s);
  // The last step waits, without typing, until the board shows the last roll's balance.
  std::string leave = steps.back().keys;
  steps.back().keys = "";
  if (!PlayScript(*c.door, steps, SIZE_MAX, 30000).completed) return;
  c.finalCash = CashOnBoard(c.door->received);
  size_t mark = c.door->received.size();
  c.door->Send(leave);
  if (!PlayScript(*c.door, {{kMenuPrompt, "7"}}, SIZE_MAX, 30000, mark).completed) return;
  c.status = c.door->WaitExit(30000);
  c.played = true;
}

TEST(Load, AHundredCallersAtOnceLoseNoBalanceAndTearNoFile) {
  DataDir dir;
  const std::string billion = "DAVE\r\n01-02-2024\r\nERIN\r\n02-03-2024\r\n";
  const std::string jackpot = " 1000250      03-09-2024\r\n";
  dir.Write("BILLION.DAT", billion);
  dir.Write("JACKPOT.DAT", jackpot);
  std::vector<Caller> callers(kCallers);
  DoorOptions o;
  o.args = {"1"};
  for (int i = 0; i < kCallers; ++i) {
    callers[i].name = "CALLER" + std::to_string(100 + i);
    callers[i].bet = 10 + i;
    callers[i].door = std::make_unique<DoorProcess>(dir);
    callers[i].door->Start(o);
  }
  std::vector<std::thread> threads;
  for (Caller& c : callers) threads.emplace_back(PlayOneCaller, std::ref(c));
  for (std::thread& t : threads) t.join();

  for (const Caller& c : callers) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.played) << c.door->received.substr(
        c.door->received.size() > 2000 ? c.door->received.size() - 2000 : 0);
    EXPECT_EQ(c.status, 0);
    EXPECT_GE(c.finalCash, 500 - c.bet * kRolls);
    EXPECT_LE(c.finalCash, 500 + 9 * c.bet * kRolls);
  }
  EXPECT_TRUE(DoorsRunningFrom(dir).empty());

  // The file holds the fifty richest callers (fifty slots), each at the balance his last screen
  // showed, richest first; nobody richer than the last of them is missing.
  std::string scores = dir.Read("SCORES.DAT");
  ScoreTable table = ParseScoreFile(scores);
  std::vector<int64_t> finals;
  for (const Caller& c : callers) finals.push_back(c.finalCash);
  std::sort(finals.rbegin(), finals.rend());
  const int64_t fiftieth = finals[kScoreSlots - 1];
  int listed = 0;
  for (int i = 1; i <= kScoreSlots; ++i) {
    const ScoreEntry& e = table.slots[i];
    if (e.name.empty()) continue;
    ++listed;
    auto c = std::find_if(callers.begin(), callers.end(),
                          [&](const Caller& x) { return x.name == e.name; });
    ASSERT_NE(c, callers.end()) << e.name;
    EXPECT_EQ(e.cash, c->finalCash) << e.name;
    if (i > 1) {
      EXPECT_LE(e.cash, table.slots[i - 1].cash);
    }
  }
  EXPECT_EQ(listed, kScoreSlots);
  for (const Caller& c : callers) {
    if (c.finalCash <= fiftieth) continue;
    EXPECT_NE(scores.find(c.name + "\r\n"), std::string::npos)
        << c.name << " with " << c.finalCash << " was lost";
  }
  EXPECT_EQ(dir.Read("BILLION.DAT"), billion);
  EXPECT_EQ(dir.Read("JACKPOT.DAT"), jackpot);
  for (const std::string& name : dir.List())
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

// The same caller through the web host: each step's prompt and field are waited for in the
// WebSocket's data, then the keys sent as one binary message.
struct WebCaller {
  std::string name;
  int bet = 10;
  bool played = false;
  int closeCode = -1;
  int64_t finalCash = -1;
  std::string failure;  // where the script stopped, and what the caller had seen by then
};

void PlayOneWebCaller(WebCaller& c, int port) {
  const std::string field = "\x1b[47m _ ";
  WebSocketClient ws(port);
  auto fail = [&](const std::string& where) {
    size_t from = ws.received.size() > 600 ? ws.received.size() - 600 : 0;
    c.failure = where + " (" + ws.head + ") " + ws.received.substr(from);
  };
  if (!ws.Handshake()) return fail("handshake");
  std::vector<ScriptStep> steps = HostToMenuScript(c.name);
  for (const ScriptStep& s : DiceScript(c.bet, kRolls)) steps.push_back(s);
  steps.push_back({kMenuPrompt, "7"});
  size_t mark = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    const ScriptStep& step = steps[i];
    if (!ws.WaitForText(step.prompt, 30000, mark)) return fail("step " + std::to_string(i));
    size_t at = ws.received.find(step.prompt, mark);
    if (step.field && !ws.WaitForText(field, 30000, at + step.prompt.size()))
      return fail("field of step " + std::to_string(i));
    if (i + 2 == steps.size()) c.finalCash = CashOnBoard(Cp437FromUtf8(ws.received));  // before "*"
    mark = ws.received.size();
    ws.SendKeys(step.keys);
  }
  if (!ws.WaitForClose(30000)) return fail("close");
  c.closeCode = ws.closeCode;
  c.played = true;
}

TEST(Load, FiftyWebCallersAtOnceLoseNoBalance) {
  constexpr int kWebCallers = 50;
  DataDir dir;
  ListenerProcess listener(dir);
  listener.mode = "--listen-web";
  ASSERT_TRUE(listener.Start({"--max-callers", std::to_string(kWebCallers), "--max-per-address",
                              std::to_string(kWebCallers), "--new-names-per-hour",
                              std::to_string(kWebCallers)}))
      << listener.output;
  std::vector<WebCaller> callers(kWebCallers);
  for (int i = 0; i < kWebCallers; ++i) {
    callers[i].name = "WEB" + std::to_string(100 + i);
    callers[i].bet = 10 + i;
  }
  std::vector<std::thread> threads;
  for (WebCaller& c : callers) threads.emplace_back(PlayOneWebCaller, std::ref(c), listener.port());
  for (std::thread& t : threads) t.join();
  EXPECT_TRUE(listener.WaitForChildren(0));
  EXPECT_EQ(listener.Stop(), 0);
  EXPECT_TRUE(DoorsRunningFrom(dir).empty());

  // Fifty callers fit the fifty slots: every one is in the file at the balance his board showed.
  ScoreTable table = ParseScoreFile(dir.Read("SCORES.DAT"));
  for (const WebCaller& c : callers) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.played) << c.failure;
    EXPECT_EQ(c.closeCode, 1000);
    EXPECT_GE(c.finalCash, 500 - c.bet * kRolls);
    auto e = std::find_if(std::begin(table.slots), std::end(table.slots),
                          [&](const ScoreEntry& x) { return x.name == c.name; });
    ASSERT_NE(e, std::end(table.slots)) << "lost";
    EXPECT_EQ(e->cash, c.finalCash);
  }
  for (const std::string& name : dir.List())
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

}  // namespace
}  // namespace mp::test
