// Every way a visit can end over the real binary (the caller hanging up, the time-out, the BBS's
// signals, the sysop's Alt-H, a browser tab closed, the listener stopped or killed), at the menu
// and in the middle of each game: the caller's balance is saved, a round in play counted as lost,
// so that no ending pays better than playing the round out.
#include <signal.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bank/score_file.h"
#include "support/door_process.h"
#include "support/net_caller.h"
#include "support/scripted_caller.h"
#include "support/web_socket_client.h"

namespace mp::test {
namespace {

const std::string kScores = "ALICE\r\n 20000 \r\nBOB\r\n 9000 \r\n";
const std::string kField = "\x1b[47m _ ";  // the line editor's first slot

// What a caller does to the door, whatever carries its bytes.
struct Wire {
  std::function<void(const std::string&)> send;
  std::function<bool(const std::string& text, size_t from)> waitFor;
  std::function<const std::string&()> got;
};

struct Step {
  std::string prompt;
  std::string keys;
  bool field = true;
};

// Plays the steps, each once its prompt (and its input field) is there.
bool Play(Wire& w, const std::vector<Step>& steps) {
  size_t mark = 0;
  for (const Step& s : steps) {
    if (!w.waitFor(s.prompt, mark)) return false;
    const size_t at = w.got().find(s.prompt, mark) + s.prompt.size();
    if (s.field && !w.waitFor(kField, at)) return false;
    mark = w.got().size();
    if (!s.keys.empty()) w.send(s.keys);
  }
  return true;
}

// Where the visit stands when it ends, and what BOB (9000 at the start) has once the round in
// play is counted as lost.
struct Place {
  const char* where;
  std::vector<Step> steps;  // from the menu; the last one's keys empty: the door waits there
  int32_t cash;
};

std::vector<Place> Places() {
  return {
      {"at the menu", {{kMenuPrompt, ""}}, 9000},
      // A letter guessed: the bet (half the cash) is in play and lost.
      {"in Hangman, a letter guessed",
       {{kMenuPrompt, "1"}, {"Enter a command, or guess a letter :", "E"}, {"", ""}},
       9000 - 4500},
      // Between rolls nothing is at stake; the bet prompt changes nothing yet.
      {"in Lucky Dice, at the bet prompt",
       {{kMenuPrompt, "2"}, {"ENTER YOUR COMMAND : ", "B"}, {"ENTER A NEW BET (0 -", ""}},
       9000},
      // A hunt costs nothing until the wallet is found (quitting it is free).
      {"in Lost Wallet, a spot guessed",
       {{kMenuPrompt, "3"},
        {"Look for wallet at what coordinates? ", "A1"},
        {"Look for wallet at what coordinates? ", ""}},
       9000},
      // The first ticket ($5) is paid on entering and lost with the round.
      {"in Lotto, at the first number", {{kMenuPrompt, "4"}, {"Enter set # 1 :", ""}}, 9000 - 5},
  };
}

std::vector<Step> ToMenu() {
  return {{"Press [Q] to Quit, or [ENTER] to Play...", "\r", false},
          {"ENTER YOUR NAME OR HANDLE:  ", "bob\r"}};
}

std::vector<Step> Then(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// BOB's balance in the score file; -1 when he is not in it.
int32_t BobsCash(const DataDir& dir) {
  ScoreTable t = ParseScoreFile(dir.Read("SCORES.DAT"));
  for (int i = 1; i <= kScoreSlots; ++i)
    if (t.slots[i].name == "BOB") return t.slots[i].cash;
  return -1;
}

int32_t AlicesCash(const DataDir& dir) {
  ScoreTable t = ParseScoreFile(dir.Read("SCORES.DAT"));
  return t.slots[1].name == "ALICE" ? t.slots[1].cash : -1;
}

// --- The door started by a BBS on a socket -----------------------------------------------------

enum class DoorEnding { HangUp, Inactivity, Sigterm, Sighup, SysopAltH };

void EndADoorEverywhere(DoorEnding ending) {
  for (const Place& p : Places()) {
    SCOPED_TRACE(p.where);
    DataDir dir;
    dir.Write("SCORES.DAT", kScores);
    DoorOptions o;
    o.args = {"1"};
    o.console = ending == DoorEnding::SysopAltH;
    if (ending == DoorEnding::Inactivity) o.env = {{"MOONPURSE_IDLE_SECONDS", "2"}};
    DoorProcess door(dir);
    door.Start(o);
    Wire w{[&](const std::string& k) { door.Send(k); },
           [&](const std::string& text, size_t from) { return door.WaitForText(text, 5000, from); },
           [&]() -> const std::string& { return door.received; }};
    ASSERT_TRUE(Play(w, Then(ToMenu(), p.steps))) << door.received;
    switch (ending) {
      case DoorEnding::HangUp: door.CloseLine(); break;
      case DoorEnding::Inactivity: break;  // the door times the caller out by itself
      case DoorEnding::Sigterm: ::kill(door.pid(), SIGTERM); break;
      case DoorEnding::Sighup: ::kill(door.pid(), SIGHUP); break;
      case DoorEnding::SysopAltH: door.SendConsole("\x1bh"); break;
    }
    ASSERT_EQ(door.WaitExit(8000), 0);
    EXPECT_EQ(BobsCash(dir), p.cash) << dir.Read("SCORES.DAT").substr(0, 40);
    EXPECT_EQ(AlicesCash(dir), 20000);
    EXPECT_FALSE(dir.Exists("ERRMESSA.GES"));
  }
}

TEST(EveryEnding, AHangUpSavesTheBalance) { EndADoorEverywhere(DoorEnding::HangUp); }
TEST(EveryEnding, TheTimeOutSavesTheBalance) { EndADoorEverywhere(DoorEnding::Inactivity); }
TEST(EveryEnding, SigtermSavesTheBalance) { EndADoorEverywhere(DoorEnding::Sigterm); }
TEST(EveryEnding, SighupSavesTheBalance) { EndADoorEverywhere(DoorEnding::Sighup); }
TEST(EveryEnding, TheSysopsHangUpSavesTheBalance) { EndADoorEverywhere(DoorEnding::SysopAltH); }

// --- The door's own listeners ------------------------------------------------------------------

enum class HostEnding { TabClosed, ListenerStopped, ListenerKilled };

void EndAHostedVisitEverywhere(HostEnding ending) {
  for (const Place& p : Places()) {
    SCOPED_TRACE(p.where);
    DataDir dir;
    dir.Write("SCORES.DAT", kScores);
    ListenerProcess listener(dir);
    if (ending == HostEnding::TabClosed) listener.mode = "--listen-web";
    ASSERT_TRUE(listener.Start()) << listener.output;
    std::unique_ptr<WebSocketClient> web;
    std::unique_ptr<NetCaller> telnet;
    Wire w;
    if (ending == HostEnding::TabClosed) {
      web = std::make_unique<WebSocketClient>(listener.port());
      ASSERT_TRUE(web->Handshake());
      w = {
          [&](const std::string& k) { web->SendKeys(k); },
          [&](const std::string& text, size_t from) { return web->WaitForText(text, 10000, from); },
          [&]() -> const std::string& { return web->received; }};
    } else {
      telnet = std::make_unique<NetCaller>(listener.port());
      telnet->telnet = true;
      w = {[&](const std::string& k) { telnet->Send(k); },
           [&](const std::string& text, size_t from) { return telnet->WaitFor(text, 10000, from); },
           [&]() -> const std::string& { return telnet->got; }};
    }
    // On the door's own listeners a new name chooses its password first.
    const std::vector<Step> password = {{"CHOOSE A PASSWORD:  ", "secret\r"},
                                        {"TYPE IT AGAIN:  ", "secret\r"}};
    ASSERT_TRUE(Play(w, Then(Then(ToMenu(), password), p.steps))) << w.got();
    ASSERT_TRUE(listener.WaitForChildren(1));
    const size_t mark = w.got().size();
    switch (ending) {
      case HostEnding::TabClosed:
        web->Drop();
        EXPECT_TRUE(listener.WaitForChildren(0));
        EXPECT_EQ(listener.Stop(), 0);
        break;
      case HostEnding::ListenerStopped: EXPECT_EQ(listener.Stop(), 0); break;
      case HostEnding::ListenerKilled: ::kill(listener.pid(), SIGKILL); break;
    }
    if (telnet) {
      // The line is still there: the visit ends in order, with its goodbye.
      EXPECT_TRUE(telnet->WaitFor("Now returning to", 10000, mark)) << telnet->got.substr(mark);
      EXPECT_TRUE(telnet->WaitForClose(10000));
    }
    for (int i = 0; i < 200 && !DoorsRunningFrom(dir).empty(); ++i) ::usleep(50000);
    EXPECT_TRUE(DoorsRunningFrom(dir).empty());
    EXPECT_EQ(BobsCash(dir), p.cash) << dir.Read("SCORES.DAT").substr(0, 40);
    EXPECT_EQ(AlicesCash(dir), 20000);
    EXPECT_FALSE(dir.Exists("ERRMESSA.GES"));
  }
}

TEST(EveryEnding, AClosedBrowserTabSavesTheBalance) {
  EndAHostedVisitEverywhere(HostEnding::TabClosed);
}
TEST(EveryEnding, TheListenersStopSavesEveryVisit) {
  EndAHostedVisitEverywhere(HostEnding::ListenerStopped);
}
TEST(EveryEnding, TheListenersDeathSavesEveryVisit) {
  EndAHostedVisitEverywhere(HostEnding::ListenerKilled);
}

}  // namespace
}  // namespace mp::test
