// Faults over the real binary: the caller hanging up at any byte, the BBS's signals, a full disk or
// a refused write while a data file is saved, a node killed in a save or while it holds the score
// lock, a caller flooding the line, and data files nobody should have written. The door must end
// at once with status 0, leave no process and no temporary file, and keep every data file whole.
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "bank/score_file.h"
#include "games/jackpot_file.h"
#include "store/data_file.h"
#include "support/door_process.h"
#include "support/prompts.h"
#include "support/scripted_caller.h"
#include "support/test_clock.h"

namespace mp::test {
namespace {

const std::string kToday = "03-09-2024";
const std::string kFixedTime = kToday + " 12:34:56.78";

// A data directory as a running BBS has it: players, billionaires and today's jackpot.
void SeedDataFiles(const DataDir& dir) {
  dir.Write("SCORES.DAT", "ALICE\r\n 5000 \r\nBOB\r\n 700 \r\nCAROL\r\n 300 \r\n");
  dir.Write("BILLION.DAT", "DAVE\r\n01-02-2024\r\nERIN\r\n02-03-2024\r\nFRANK\r\n03-01-2024\r\n");
  dir.Write("JACKPOT.DAT", " 1000250      " + kToday + "\r\n");
}

DoorOptions Remote() {
  DoorOptions o;
  o.args = {"1"};
  o.env = {{"MOONPURSE_TIME", kFixedTime}};
  return o;
}

// The files a visit left that were not there before or changed. Lock files may stay behind (an
// empty file the lock is held on, which dies with its holder), and so may an empty save queue.
// The records of who called (the activity log and VISITS.DAT) are written by every visit that got
// so far, saved or not; the game's data is what is looked at here.
std::vector<std::string> Changed(const std::map<std::string, std::string>& before,
                                 const DataDir& dir) {
  std::vector<std::string> changed;
  std::map<std::string, std::string> after = Snapshot(dir);
  for (const auto& [name, content] : after) {
    if (name == "MOONPURSE.LOG" || name == "VISITS.DAT" || name == "VISITS.DAT.LCK") continue;
    auto old = before.find(name);
    const std::string& file = name;  // Clang 14 does not let a lambda capture a structured binding
    auto endsIn = [&](const std::string& tail) {
      return file.size() > tail.size() &&
             file.compare(file.size() - tail.size(), tail.size(), tail) == 0;
    };
    bool leftEmpty = endsIn(".LCK") || endsIn(".QUEUE");
    if (old == before.end() ? !(leftEmpty && content.empty()) : old->second != content)
      changed.push_back(name);
  }
  for (const auto& [name, content] : before)
    if (!after.count(name)) changed.push_back(name + " (removed)");
  return changed;
}

std::string ErrorRecord(int code) {
  std::string digits = std::to_string(code);
  return " \r\n" + kToday + "            ERROR CODE:  " + digits + " \r\n";
}

// The score file after a visit that a hang-up or a signal ended: the other players as they were,
// BOB (700 at the start) at one of the balances `allowed`, or the file untouched when the visit
// ended before BOB was known (never when mustSave). Nothing else changed.
void ExpectSaved(const std::map<std::string, std::string>& before, const DataDir& dir,
                 const std::vector<int32_t>& allowed, bool mustSave) {
  std::vector<std::string> changed = Changed(before, dir);
  if (changed.empty()) {
    EXPECT_FALSE(mustSave) << "the balance was not saved";
    return;
  }
  EXPECT_EQ(changed, std::vector<std::string>{"SCORES.DAT"});
  ScoreTable t = ParseScoreFile(dir.Read("SCORES.DAT"));
  std::map<std::string, int32_t> cash;
  for (int i = 1; i <= kScoreSlots; ++i)
    if (!t.slots[i].name.empty()) cash[t.slots[i].name] = t.slots[i].cash;
  EXPECT_EQ(cash.size(), 3u);
  EXPECT_EQ(cash["ALICE"], 5000);
  EXPECT_EQ(cash["CAROL"], 300);
  EXPECT_NE(std::find(allowed.begin(), allowed.end(), cash["BOB"]), allowed.end()) << cash["BOB"];
}

// The balance the full visit leaves BOB with (its two rolls of $10 decide it).
int32_t FullVisitBalance(const DataDir& dir) {
  ScoreTable t = ParseScoreFile(dir.Read("SCORES.DAT"));
  for (int i = 1; i <= kScoreSlots; ++i)
    if (t.slots[i].name == "BOB") return t.slots[i].cash;
  return -1;
}

TEST(HangUp, AtAnyByteTheDoorEndsAtOnceAndSavesTheBalance) {
  // A whole visit first, to learn how many bytes it sends before the "7" that saves, where the
  // menu first stands and where the dice are done, and what BOB ends with.
  size_t total = 0, menu = 0, diceDone = 0;
  int32_t final = 0;
  {
    DataDir dir;
    SeedDataFiles(dir);
    DoorProcess door(dir);
    door.Start(Remote());
    std::vector<ScriptStep> script = FullVisitScript();
    ScriptStep last = script.back();
    script.back().keys = "";
    ScriptOutcome o = PlayScript(door, script);
    ASSERT_TRUE(o.completed) << "step " << o.failedStep << "\n" << door.received;
    total = door.received.size();
    menu = door.received.find(kMenuPrompt);
    diceDone = door.received.find(kMenuPrompt, menu + 1);
    door.Send(last.keys);
    ASSERT_EQ(door.WaitExit(), 0);
    ASSERT_GT(total, 10000u);
    final = FullVisitBalance(dir);
  }
  // Before the dice are done BOB has 700, what one roll of $10 makes of it (690, 710, 740, 790),
  // that less a second roll's lost stake, or the final balance.
  const std::vector<int32_t> duringDice = {700, 690, 710, 740, 790, 680, 730, 780, final};
  std::vector<size_t> ks = {1, 100, 400};
  for (int i = 1; i < 30; ++i) ks.push_back(total * static_cast<size_t>(i) / 30);
  ks.push_back(total);
  for (size_t k : ks) {
    SCOPED_TRACE("hang-up after byte " + std::to_string(k) + " of " + std::to_string(total));
    DataDir dir;
    SeedDataFiles(dir);
    auto before = Snapshot(dir);
    DoorProcess door(dir);
    door.Start(Remote());
    ScriptOutcome o = PlayScript(door, FullVisitScript(), k);
    ASSERT_TRUE(o.hungUp) << "step " << o.failedStep;
    int64_t closed = NowMs();
    EXPECT_EQ(door.WaitExit(1000), 0);
    EXPECT_LT(NowMs() - closed, 1000);
    EXPECT_TRUE(DoorsRunningFrom(dir).empty());
    if (k > diceDone)
      ExpectSaved(before, dir, {final}, true);
    else
      ExpectSaved(before, dir, duringDice, k > menu);
  }
}

// The door on a pty of its own, as the sysop's console, so its terminal modes can be compared
// before and after; the caller on a socketpair as fd 3.
TEST(HangUp, TheSysopsTerminalIsRestored) {
  DataDir dir;
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios before{};
  ASSERT_EQ(::tcgetattr(slave, &before), 0);
  int sv[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv), 0);
  std::string bin = dir.binary();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(master);
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    ::dup2(slave, 0);
    ::dup2(slave, 1);
    ::dup2(slave, 2);
    ::dup2(sv[1], 3);
    if (::chdir(dir.path().c_str()) != 0) _exit(126);
    ::execl(bin.c_str(), bin.c_str(), "--line", "fd:3", "1", static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(sv[1]);
  ::fcntl(master, F_SETFL, O_NONBLOCK);
  // Both sides are read all along, as a terminal and a caller would.
  std::string got;
  auto pump = [&](int ms) {
    char buf[4096];
    for (int64_t end = NowMs() + ms; NowMs() < end;) {
      ssize_t n;
      while ((n = ::recv(sv[0], buf, sizeof buf, MSG_DONTWAIT)) > 0)
        got.append(buf, static_cast<size_t>(n));
      while (::read(master, buf, sizeof buf) > 0) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  };
  for (int i = 0; i < 100 && got.find("[ENTER] to Play...") == std::string::npos; ++i) pump(20);
  ASSERT_NE(got.find("[ENTER] to Play..."), std::string::npos);
  termios during{};
  ::tcgetattr(slave, &during);
  EXPECT_EQ(during.c_lflag & ICANON, 0u) << "the console is in raw mode during the visit";
  ::send(sv[0], "\r", 1, MSG_NOSIGNAL);
  pump(150);
  ::send(sv[0], "bob\r", 4, MSG_NOSIGNAL);
  for (int i = 0; i < 100 && got.find("Enter the number of your choice:") == std::string::npos; ++i)
    pump(20);
  pump(50);
  ::close(sv[0]);  // the caller hangs up at the menu
  sv[0] = -1;
  int status = -1;
  for (int i = 0; i < 100; ++i) {
    char buf[4096];
    while (::read(master, buf, sizeof buf) > 0) {
    }
    if (::waitpid(pid, &status, WNOHANG) == pid) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!WIFEXITED(status) && !WIFSIGNALED(status)) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  ASSERT_TRUE(WIFEXITED(status)) << "the door did not end within 1 s; the caller got:\n" << got;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  termios after{};
  ASSERT_EQ(::tcgetattr(slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
  ::close(master);
  ::close(slave);
}

// Synchronet's way when a caller drops: SIGHUP, then SIGTERM and SIGKILL 5 s apart. The door is
// gone after the first, wherever the visit stands, with the balance saved.
TEST(Signals, TheFirstSignalEndsTheDoorWhereverTheVisitIs) {
  struct Case {
    const char* where;
    size_t steps;  // of the full visit played before the signal
    int signal;
  };
  const Case cases[] = {
      {"at the notice", 0, SIGHUP},   {"at the name prompt", 1, SIGHUP},
      {"at the menu", 2, SIGHUP},     {"in Lucky Dice", 5, SIGHUP},
      {"in the top ten", 11, SIGHUP}, {"at the menu, SIGTERM alone", 2, SIGTERM},
  };
  int32_t final = 0;
  {
    DataDir dir;
    SeedDataFiles(dir);
    DoorProcess door(dir);
    door.Start(Remote());
    ASSERT_TRUE(PlayScript(door, FullVisitScript()).completed) << door.received;
    ASSERT_EQ(door.WaitExit(), 0);
    final = FullVisitBalance(dir);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    DataDir dir;
    SeedDataFiles(dir);
    auto before = Snapshot(dir);
    DoorProcess door(dir);
    door.Start(Remote());
    std::vector<ScriptStep> script = FullVisitScript();
    std::vector<ScriptStep> played(script.begin(), script.begin() + static_cast<long>(c.steps));
    // The prompt of the next step, so the signal comes while the door waits there.
    played.push_back({script[c.steps].prompt, "", script[c.steps].field});
    ASSERT_TRUE(PlayScript(door, played).completed) << door.received;
    ::kill(door.pid(), c.signal);
    int64_t sent = NowMs();
    EXPECT_EQ(door.WaitExit(1000), 0);
    EXPECT_LT(NowMs() - sent, 1000);
    EXPECT_TRUE(DoorsRunningFrom(dir).empty());
    // Once BOB is known his balance is saved: 700 until the dice have rolled.
    if (c.steps >= 2)
      ExpectSaved(before, dir,
                  c.steps > 7 ? std::vector<int32_t>{final} : std::vector<int32_t>{700}, true);
    else
      EXPECT_EQ(Changed(before, dir), std::vector<std::string>{});
  }
}

// A write that fails while a data file is saved: the old file is whole, the error log holds the
// failure's code, and the visit hands the caller back through the error trap.
TEST(SaveFailure, TheOldFileStaysWholeAndTheErrorIsLogged) {
  std::string billion23;
  for (int i = 0; i < 23; ++i) billion23 += "RICH" + std::to_string(i) + "\r\n01-02-2024\r\n";
  struct Case {
    const char* what;
    std::string fault;  // MOONPURSE_FAULT
    int code;
    std::string scores;   // SCORES.DAT, or "" for the usual one
    std::string billion;  // BILLION.DAT, or "" for the usual one
    std::vector<ScriptStep> script;
  };
  auto menuThen = [](std::vector<ScriptStep> more) {
    std::vector<ScriptStep> s = ToMenuScript("bob");
    s.insert(s.end(), more.begin(), more.end());
    return s;
  };
  std::vector<ScriptStep> lottoTurn = {{kMenuPrompt, "4"}};
  for (int k = 1; k <= 6; ++k)
    lottoTurn.push_back({"Enter set # " + std::to_string(k) + " :", "0" + std::to_string(k)});
  lottoTurn.push_back({"Buy another ticket? (Y/n)", "N"});
  const Case cases[] = {
      {"disk full saving SCORES.DAT", "ENOSPC:SCORES.DAT", 61, "", "",
       menuThen({{kMenuPrompt, "7"}})},
      {"refused saving SCORES.DAT", "EACCES:SCORES.DAT", 70, "", "",
       menuThen({{kMenuPrompt, "7"}})},
      {"device error saving SCORES.DAT", "EIO:SCORES.DAT", 57, "", "",
       menuThen({{kMenuPrompt, "7"}})},
      {"disk full adding a billionaire", "ENOSPC:BILLION.DAT", 61, "BOB\r\n 1000000000 \r\n", "",
       ToMenuScript("bob")},
      {"disk full shortening the billionaire list", "ENOSPC:BILLION.DAT", 61, "", billion23,
       menuThen({{kMenuPrompt, "6"},
                 {"PRESS [ENTER] FOR MORE NAMES...", "\r"},
                 {"PRESS [ENTER] FOR MORE NAMES...", "\r"},
                 {"Press [ENTER] to continue...", "\r"}})},
      {"disk full saving JACKPOT.DAT", "ENOSPC:JACKPOT.DAT", 61, "", "", menuThen(lottoTurn)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataDir dir;
    SeedDataFiles(dir);
    if (!c.scores.empty()) dir.Write("SCORES.DAT", c.scores);
    if (!c.billion.empty()) dir.Write("BILLION.DAT", c.billion);
    auto before = Snapshot(dir);
    DoorOptions o = Remote();
    o.env.push_back({"MOONPURSE_FAULT", c.fault});
    DoorProcess door(dir);
    door.Start(o);
    ScriptOutcome played = PlayScript(door, c.script);
    ASSERT_TRUE(played.completed) << "step " << played.failedStep << "\n" << door.received;
    ASSERT_EQ(door.WaitExit(), 0);
    EXPECT_NE(door.received.find(kErrorGoodbye), std::string::npos);
    EXPECT_EQ(dir.Read("ERRMESSA.GES"), ErrorRecord(c.code));
    auto changed = Changed(before, dir);
    EXPECT_EQ(changed, std::vector<std::string>{"ERRMESSA.GES"});
  }
}

// Saves killed at random moments: whatever instant the node dies, each data file is the old one
// or the new one, whole.
TEST(SaveKilled, EveryFileLeftBehindReadsBackWhole) {
  DataDir dir;
  SeedDataFiles(dir);
  const std::string scores = dir.path() + "SCORES.DAT";
  const std::string jackpot = dir.path() + "JACKPOT.DAT";
  const std::string billion = dir.path() + "BILLION.DAT";
  const std::string shortList = dir.Read("BILLION.DAT");
  std::string longList;
  for (int i = 0; i < 23; ++i) longList += "RICH" + std::to_string(i) + "\r\n01-02-2024\r\n";
  std::mt19937 rng(12345);
  for (int round = 0; round < 25; ++round) {
    pid_t pid = ::fork();
    if (pid == 0) {
      for (int32_t i = 1;; ++i) {
        VisitState v;
        v.dataPath = dir.path();
        v.playerName = "NODE" + std::to_string(i % 60);
        LoadScoreTable(v);
        v.playerCash = 1000 + i;
        SaveScoreFile(v);
        SaveJackpot(jackpot, kToday, 1000000, i % 2 ? 5 : -5);
        ReplaceFileAtomically(billion, i % 2 ? shortList : longList);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + rng() % 30000));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    SCOPED_TRACE("round " + std::to_string(round));
    std::string s = dir.Read("SCORES.DAT");
    ASSERT_FALSE(s.empty());
    ASSERT_EQ(s.compare(s.size() - 2, 2, "\r\n"), 0);
    // Whole: a name line and a cash line per entry, and the slots the save writes.
    std::vector<std::string> lines;
    for (size_t at = 0; at < s.size();) {
      size_t end = s.find("\r\n", at);
      ASSERT_NE(end, std::string::npos);
      lines.push_back(s.substr(at, end - at));
      at = end + 2;
    }
    ASSERT_EQ(lines.size() % 2, 0u);
    EXPECT_GE(lines.size(), 2u * 3);
    for (size_t i = 1; i < lines.size(); i += 2) {
      const std::string& cash = lines[i];
      EXPECT_TRUE(cash.size() >= 3 && (cash[0] == ' ' || cash[0] == '-') && cash.back() == ' ' &&
                  cash.find_first_not_of("0123456789", 1) == cash.size() - 1)
          << "cash line " << i << ": '" << cash << "'";
    }
    std::string b = dir.Read("BILLION.DAT");
    EXPECT_TRUE(b == shortList || b == longList) << b;
    std::string j = dir.Read("JACKPOT.DAT");
    ASSERT_EQ(j.size(), 26u) << j;
    EXPECT_EQ(j.substr(14), kToday + "\r\n");
    EXPECT_GT(StartingJackpot(j, kToday), 0);
  }
}

// A node that dies holding the score lock releases it with its death: the next node's save,
// which waits while the lock is held, goes through at once.
TEST(Locks, ANodeKilledHoldingTheScoreLockDoesNotBlockTheNext) {
  DataDir dir;
  SeedDataFiles(dir);
  pid_t holder = HoldScoreLock(dir);
  DoorProcess door(dir);
  door.Start(Remote());
  std::vector<ScriptStep> s = ToMenuScript("bob");
  s.push_back({kMenuPrompt, "7"});
  ASSERT_TRUE(PlayScript(door, s).completed) << door.received;
  door.WaitFor([] { return false; }, 300);
  EXPECT_EQ(door.received.find("THANKS FOR PLAYING"), std::string::npos)
      << "the save went through a held lock";
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  int64_t killed = NowMs();
  EXPECT_EQ(door.WaitExit(1000), 0);
  EXPECT_LT(NowMs() - killed, 1000);
  EXPECT_NE(dir.Read("SCORES.DAT").find("BOB\r\n 700 \r\n"), std::string::npos);
}

// Megabytes of what no keyboard types (0xFF runs, NULs, a lone ESC before high bytes, LF, DEL)
// at the menu, then escape sequences at a game's prompt: memory stays bounded, the door keeps
// answering, and the visit goes on to an orderly end.
TEST(Flood, TheDoorStaysSmallAndTheVisitGoesOn) {
  DataDir dir;
  SeedDataFiles(dir);
  DoorProcess door(dir);
  door.Start(Remote());
  ASSERT_TRUE(PlayScript(door, ToMenuScript("bob")).completed) << door.received;
  // A door built with the sanitizers carries their runtime and shadow memory; its peak is not the
  // door's own.
#ifdef MOONPURSE_SANITIZED_DOOR
  const bool measured = false;
#else
  const bool measured = true;
#endif
  std::string junk;
  for (int i = 0; i < 64; ++i) {
    junk +=
        std::string(1000, '\xff') + std::string(500, '\0') + "\x1b\x9b\xff\x1b\xfe\n\x7f\x01\x02";
  }
  for (int i = 0; i < 12; ++i) door.Send(junk);  // about 1.2 MB
  std::string sequences;
  for (int i = 0; i < 2000; ++i) sequences += "\x1b[A\x1b[2J\x1b[1;31m\x1b[?25h\x1bOP\x1b[999;999H";
  std::vector<ScriptStep> s = {{kMenuPrompt, "2"}, {"ENTER YOUR COMMAND : ", ""}};
  ASSERT_TRUE(PlayScript(door, s).completed) << "the door stopped answering";
  for (int i = 0; i < 10; ++i) door.Send(sequences);  // about 1 MB
  // Each printable byte of them is a command the game ignores by asking again, and every new
  // question drops what was typed ahead; the next key counts once the door has caught up.
  for (size_t seen = SIZE_MAX; seen != door.received.size();) {
    seen = door.received.size();
    door.WaitFor([] { return false; }, 300);
  }
  size_t mark = door.received.size();
  door.Send("*");
  ASSERT_TRUE(door.WaitForText(kMenuPrompt, 10000, mark)) << "the door stopped answering";
  if (measured) {
    long peak = PeakRssKb(door.pid());
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, 4096) << "peak RSS in kB";
  }
  ASSERT_TRUE(
      door.WaitFor([&] { return door.received.find("\x1b[47m _ ", mark) != std::string::npos; }));
  door.Send("7");
  ASSERT_EQ(door.WaitExit(), 0);
  EXPECT_NE(door.received.find("THANKS FOR PLAYING, BOB,!"), std::string::npos);
  EXPECT_NE(dir.Read("SCORES.DAT").find("BOB\r\n"), std::string::npos);
}

// A file the door wrote: CR LF ended lines, a name line and a number-item cash line per entry.
void ExpectReadableScoreFile(const std::string& s) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < s.size();) {
    size_t end = s.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "a line without its CR LF";
    lines.push_back(s.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(lines.size() % 2, 0u);
  for (size_t i = 0; i < lines.size(); i += 2) {
    const std::string& cash = lines[i + 1];
    EXPECT_TRUE(cash.size() >= 3 && (cash[0] == ' ' || cash[0] == '-') && cash.back() == ' ' &&
                cash.find_first_not_of("0123456789", 1) == cash.size() - 1)
        << "cash line " << i + 1 << ": '" << cash << "'";
  }
}

// Lines of random bytes, CR LF ended.
std::string JunkLines(uint32_t seed, int lines, size_t width) {
  std::mt19937 rng(seed);
  std::string out;
  for (int l = 0; l < lines; ++l) {
    for (size_t i = 0; i < width; ++i) {
      char c = static_cast<char>(rng() % 256);
      out += c == '\n' ? '\0' : c;
    }
    out += "\r\n";
  }
  return out;
}

std::string Junk(uint32_t seed, size_t n) {
  std::mt19937 rng(seed);
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    uint32_t r = rng() % 300;
    out += r < 20 ? '\r' : r < 40 ? '\n' : r < 50 ? ',' : static_cast<char>(r % 256);
  }
  return out;
}

// Data files nobody should have written: the door reads them as the rules say, or ends through
// the error trap with a record; it never crashes or loops, and what it writes reads back.
TEST(MalformedFiles, ReadByTheRulesOrEndedThroughTheErrorTrap) {
  std::string tenThousand;
  for (int i = 0; i < 10000; ++i)
    tenThousand += "P" + std::to_string(i) + "\r\n " + std::to_string(10000000 - i) + " \r\n";
  std::string first50;
  for (int i = 0, lines = 0; lines < 100; ++i)
    if (tenThousand[static_cast<size_t>(i)] == '\n') {
      ++lines;
      if (lines == 100) first50 = tenThousand.substr(0, static_cast<size_t>(i) + 1);
    }
  std::string threeLongLines =
      std::string(30, 'A') + "\r\n" + std::string(30, 'B') + "\r\n" + std::string(30, 'C') + "\r\n";
  struct Case {
    const char* what;
    std::string file, content;
    std::vector<ScriptStep> after;  // from the menu; empty when the visit fails before it
    int errorCode;                  // 0: an orderly visit
    std::string scoresAfter;        // expected SCORES.DAT after "7" ("" to check it reads back)
  };
  std::vector<ScriptStep> lotto = {{kMenuPrompt, "4"}};
  const Case cases[] = {
      {"a cash line that is not a number",
       "SCORES.DAT",
       "BOB\r\nlots\r\n",
       {{kMenuPrompt, "7"}},
       0,
       "BOB\r\n 500 \r\n" +
           [] {
             std::string e;
             for (int i = 0; i < 49; ++i) e += "\r\n 0 \r\n";
             return e;
           }()},
      {"a missing last line", "SCORES.DAT", "ALICE\r\n 900 \r\nBOB", {{kMenuPrompt, "7"}}, 0, ""},
      {"10,000 entries", "SCORES.DAT", tenThousand, {{kMenuPrompt, "7"}}, 0, first50},
      {"binary junk scores", "SCORES.DAT", Junk(1, 5000), {{kMenuPrompt, "7"}}, 0, ""},
      {"binary junk billionaires",
       "BILLION.DAT",
       JunkLines(2, 12, 70),
       {{kMenuPrompt, "6"}, {"Press [ENTER] to continue...", "\r"}, {kMenuPrompt, "7"}},
       0,
       ""},
      {"a jackpot without its date", "JACKPOT.DAT", " 1000 \r\n", lotto, 62, ""},
      {"an INFO.BBS of one long line", "INFO.BBS", std::string(10000, 'x'), {}, 62, ""},
      {"an INFO.BBS too wide for the header", "INFO.BBS", threeLongLines, {}, 5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataDir dir;
    SeedDataFiles(dir);
    dir.Write(c.file, c.content);
    auto before = Snapshot(dir);
    DoorProcess door(dir);
    door.Start(Remote());
    std::vector<ScriptStep> s = ToMenuScript("bob");
    s.insert(s.end(), c.after.begin(), c.after.end());
    PlayScript(door, s);
    ASSERT_EQ(door.WaitExit(), 0) << door.received;
    if (c.errorCode) {
      EXPECT_NE(door.received.find(kErrorGoodbye), std::string::npos);
      EXPECT_EQ(dir.Read("ERRMESSA.GES"), ErrorRecord(c.errorCode));
      EXPECT_EQ(Changed(before, dir), std::vector<std::string>{"ERRMESSA.GES"});
      continue;
    }
    EXPECT_NE(door.received.find("THANKS FOR PLAYING, BOB,!"), std::string::npos);
    EXPECT_FALSE(dir.Exists("ERRMESSA.GES"));
    std::string scores = dir.Read("SCORES.DAT");
    ExpectReadableScoreFile(scores);
    if (!c.scoresAfter.empty()) {
      EXPECT_EQ(scores, c.scoresAfter);
    }
    if (c.file == "BILLION.DAT") {
      EXPECT_EQ(dir.Read("BILLION.DAT"), c.content);
    }
  }
}

}  // namespace
}  // namespace mp::test
