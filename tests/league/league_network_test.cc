// Three boards in one league on one machine, joined only by three real binkd mailers on loopback
// ports (a hub and two members): players play each board through the real door, each board sends
// its standings, the mailers carry them, the hub tosses and passes them on, the members toss, and
// every board's "L" screen and --scores --league --json show the players of all three. Then what
// does not belong (a forged, a replayed, a truncated packet and one from an unknown board) is
// refused and kept in bad/, with the standings unmoved; and with the hub's mailer down for a
// round, the members' packets wait in their outbound and arrive once it is back.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "league/ftn_address.h"
#include "league/league_packet.h"
#include "league/packet_signing.h"
#include "support/caller_screen.h"
#include "support/door_process.h"
#include "support/scripted_caller.h"
#include "support/syslog_sink.h"

namespace mp::test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::pair<std::string, std::string>> kToday = {
    {"MOONPURSE_TIME", "12-25-2026 10:00:00.00"}};
constexpr const char* kBinkd = "/usr/sbin/binkd";
constexpr const char* kLeagueName = "FUNNY MONEY";

// Waits for a condition, looking again every tenth of a second; false when the time is up.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 30000) {
  for (int waited = 0; waited < timeoutMs; waited += 100) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return done();
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.is_regular_file()) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

size_t PacketsIn(const std::string& folder) {
  size_t n = 0;
  for (const std::string& name : Names(folder))
    n += name.size() > 4 && name.substr(name.size() - 4) == ".mpl";
  return n;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A port on 127.0.0.1 that was free a moment ago, below the range the kernel hands out to port-0
// listeners and outgoing connections (the other tests'), so that none of theirs takes it before
// binkd binds it.
int FreePort() {
  static std::mt19937 pick(std::random_device{}());
  for (int attempt = 0; attempt < 200; ++attempt) {
    const int port = 20000 + static_cast<int>(pick() % 12000);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    if (free) return port;
  }
  return 0;
}

// What jq makes of a text with a filter (raw output).
std::string Jq(const std::string& scratch, const std::string& json, const std::string& filter) {
  WriteFile(scratch, json);
  std::string cmd = "jq -r '" + filter + "' '" + scratch + "' 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  std::string out;
  char buf[512];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  EXPECT_EQ(::pclose(p), 0) << out;
  return out;
}

// One board: a data directory with the door, its settings, its key, its mailer's folders and
// configuration, and its binkd.
struct Board {
  Board(const std::string& tag, FtnAddress address, FtnAddress hub)
      : tag(tag), address(address), hub(hub) {
    ftn = dir.path() + "ftn/";
    for (const char* f : {"out", "in", "tmp"}) fs::create_directories(ftn + f);
    port = FreePort();
    dir.Write("MOONPURSE.INI",
              "[league]\nname = " + std::string(kLeagueName) + "\naddress = " +
                  FtnAddressText(address) + "\ntag = " + tag + "\nhub = " + FtnAddressText(hub) +
                  "\noutbound = ftn/out\ninbound = ftn/in\nkey = league.key\nmembers = members\n");
  }
  ~Board() { StopMailer(); }

  CommandResult Door(const std::vector<std::string>& args,
                     std::vector<std::pair<std::string, std::string>> env = kToday) {
    return RunDoorCommand(dir, args, env, 20000);
  }

  // The binkd configuration: this board and the boards it calls or is called by.
  void WriteMailerConfig(const std::vector<const Board*>& links) {
    std::string cfg = "domain fidonet " + ftn + "out 1\naddress " + FtnAddressText(address) +
                      "@fidonet\nsysname \"" + tag +
                      "\"\nsysop \"sysop\"\nlocation \"loopback\"\n"
                      "nodeinfo 115200,TCP,BINKP\nbindaddr 127.0.0.1\niport " +
                      std::to_string(port) + "\nlog " + ftn +
                      "binkd.log\nloglevel 4\nconlog 0\nrescan-delay 1\ncall-delay 1\n"
                      "pid-file " +
                      ftn + "binkd.pid\ninbound " + ftn + "in\ninbound-nonsecure " + ftn +
                      "tmp\ntemp-inbound " + ftn + "tmp\n";
    for (const Board* b : links)
      cfg += "node " + FtnAddressText(b->address) +
             "@fidonet 127.0.0.1:" + std::to_string(b->port) + " linkpw\n";
    WriteFile(ftn + "binkd.cfg", cfg);
  }

  // Starts binkd and waits until it listens on its port.
  void StartMailer() {
    WriteFile(ftn + "binkd.log", "");
    mailer = ::fork();
    if (mailer == 0) {
      ::setpgid(0, 0);
      std::freopen("/dev/null", "w", stdout);
      std::freopen("/dev/null", "w", stderr);
      ::execl(kBinkd, kBinkd, (ftn + "binkd.cfg").c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::setpgid(mailer, mailer);
    const std::string listening = "listen on *:" + std::to_string(port);
    ASSERT_TRUE(WaitUntil(
        [&] { return ReadFile(ftn + "binkd.log").find(listening) != std::string::npos; }, 10000))
        << tag << "'s binkd does not listen:\n"
        << ReadFile(ftn + "binkd.log");
  }

  void StopMailer() {
    if (mailer <= 0) return;
    ::kill(-mailer, SIGTERM);
    ::waitpid(mailer, nullptr, 0);
    // Its session children, should one outlive it.
    ::kill(-mailer, SIGKILL);
    mailer = -1;
  }

  // A visit: the name, three rolls of Lucky Dice at a bet, and out through the menu.
  void Play(const std::string& name, int bet) {
    DoorProcess door(dir);
    DoorOptions o;
    o.args = {"1"};
    o.env = kToday;
    door.Start(o);
    std::vector<ScriptStep> steps = ToMenuScript(name);
    for (const ScriptStep& s : DiceScript(bet, 3)) steps.push_back(s);
    steps.push_back({kMenuPrompt, "7"});
    ASSERT_TRUE(PlayScript(door, steps).completed) << door.received;
    ASSERT_EQ(door.WaitExit(), 0);
  }

  // The "L" screens of a visit, as the caller's terminal shows them at each pause: the league's
  // top ten, then its billionaires.
  std::vector<std::string> LeagueScreens(const std::string& name) {
    DoorProcess door(dir);
    DoorOptions o;
    o.args = {"1"};
    o.env = kToday;
    door.Start(o);
    std::vector<std::string> screens;
    EXPECT_TRUE(PlayScript(door, ToMenuScript(name)).completed) << door.received;
    EXPECT_TRUE(door.WaitForText(kMenuPrompt));
    size_t mark = door.received.size();
    door.Send("L");
    for (int page = 0; page < 2; ++page) {
      EXPECT_TRUE(door.WaitForText("Press [ENTER] to continue...", 5000, mark))
          << door.received.substr(mark);
      CallerScreen screen;
      screen.Feed(door.received);
      std::string text;
      for (int row = 1; row <= 24; ++row) text += screen.RowText(row) + "\n";
      screens.push_back(text);
      mark = door.received.size();
      door.Send("\r");
    }
    EXPECT_TRUE(door.WaitForText(kMenuPrompt, 5000, mark));
    door.Send("7");
    EXPECT_EQ(door.WaitExit(), 0);
    return screens;
  }

  // Each of the board's own players as "NAME@TAG=CASH", from its own --scores --json.
  std::vector<std::string> OwnPlayers() {
    CommandResult r = Door({"--scores", "--json"});
    EXPECT_EQ(r.status, 0);
    std::string lines =
        Jq(dir.path() + "own.json", r.output, ".top_ten[] | \"\\(.name)@" + tag + "=\\(.cash)\"");
    std::vector<std::string> out;
    for (size_t at = 0, nl; (nl = lines.find('\n', at)) != std::string::npos; at = nl + 1)
      out.push_back(lines.substr(at, nl - at));
    return out;
  }

  // The league's top ten as this board has it, "NAME@TAG=CASH" sorted, from --scores --league --json.
  std::string LeaguePlayers() {
    CommandResult r = Door({"--scores", "--league", "--json"});
    EXPECT_EQ(r.status, 0) << r.output;
    return Jq(dir.path() + "league.json", r.output,
              "[.top_ten[] | \"\\(.name)@\\(.board)=\\(.cash)\"] | sort | join(\",\")");
  }

  std::string inbound() const { return ftn + "in/"; }

  DataDir dir;
  std::string tag;
  FtnAddress address, hub;
  std::string ftn;
  int port = 0;
  pid_t mailer = -1;
};

std::string Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  std::string out;
  for (const std::string& s : v) out += (out.empty() ? "" : ",") + s;
  return out + "\n";
}

// How many busy flags (".bsy") the mailer holds in an outbound: one for each board it is in a
// session with.
size_t BusyFlags(const std::string& outbound) {
  size_t n = 0;
  for (const std::string& name : Names(outbound))
    n += name.size() > 4 && name.substr(name.size() - 4) == ".bsy";
  return n;
}

// A command's run followed by tosses until nothing waits in the spool: when the board's mailer was
// in a session with a board a packet is for, the packet waits there, and the next run after the
// session lists it (as the sysop's cron toss does). Only the latest run says whether anything still
// waits; the output returned is every run's.
CommandResult UntilQueued(Board& b, CommandResult r) {
  std::string latest = r.output;
  for (int i = 0; i < 20 && latest.find("the mailer is busy") != std::string::npos; ++i) {
    WaitUntil([&] { return BusyFlags(b.ftn + "out/") == 0; });
    CommandResult again = b.Door({"--league-toss"});
    latest = again.output;
    again.output = r.output + again.output;
    r = again;
  }
  return r;
}

CommandResult Toss(Board& b) { return UntilQueued(b, b.Door({"--league-toss"})); }
CommandResult Send(Board& b) { return UntilQueued(b, b.Door({"--league-send"})); }

class LeagueNetwork : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::access(kBinkd, X_OK) != 0)
      GTEST_SKIP() << "binkd is not installed (scripts/deps installs it)";
    std::string members;
    for (Board* b : {&hub, &alpha, &beta}) {
      CommandResult k = b->Door({"--league-keygen", b->dir.path() + "league.key"});
      ASSERT_EQ(k.status, 0) << k.output;
      members += k.output;
    }
    for (Board* b : {&hub, &alpha, &beta})
      b->dir.Write("members", "# the league's boards\n" + members);
    hub.WriteMailerConfig({&alpha, &beta});
    alpha.WriteMailerConfig({&hub});
    beta.WriteMailerConfig({&hub});
    for (Board* b : {&hub, &alpha, &beta}) ASSERT_NO_FATAL_FAILURE(b->StartMailer());
  }

  // Whether no mailer is in a session: every packet listed has been carried.
  bool MailersIdle() {
    for (Board* b : {&hub, &alpha, &beta})
      if (BusyFlags(b->ftn + "out/") != 0) return false;
    return true;
  }

  // One round: the members send and their mailers carry the packets to the hub; once the mailers
  // are done the hub sends, tosses and passes them on, the mailers carry them to the members, the
  // members toss. (A member's retry for a busy mailer is a toss, which would take packets the
  // round is waiting for, so no board sends while a packet is on its way to it.)
  void Round(size_t expectAtHub) {
    std::string sent;
    for (Board* b : {&alpha, &beta}) {
      CommandResult s = Send(*b);
      ASSERT_EQ(s.status, 0) << s.output;
      sent += s.output;
    }
    ASSERT_TRUE(WaitUntil([&] { return PacketsIn(hub.inbound()) == expectAtHub && MailersIdle(); }))
        << "hub inbound: " << PacketsIn(hub.inbound()) << "\n"
        << sent << ReadFile(alpha.ftn + "binkd.log");
    CommandResult s = Send(hub);
    ASSERT_EQ(s.status, 0) << s.output;
    EXPECT_EQ(PacketsIn(hub.inbound()), expectAtHub) << s.output;
    CommandResult t = Toss(hub);
    ASSERT_EQ(t.status, 0) << t.output;
    EXPECT_EQ(Count(t.output, "league: took "), expectAtHub) << t.output;
    // Each member gets the hub's own packet and the other member's, passed on.
    for (Board* m : {&alpha, &beta}) {
      ASSERT_TRUE(WaitUntil([&] { return PacketsIn(m->inbound()) == 2; }))
          << m->tag << " inbound: " << PacketsIn(m->inbound()) << "\n"
          << ReadFile(hub.ftn + "binkd.log");
      received[m->tag] = {};
      for (const std::string& name : Names(m->inbound()))
        received[m->tag].push_back(ReadFile(m->inbound() + name));
      CommandResult mt = Toss(*m);
      ASSERT_EQ(mt.status, 0) << mt.output;
      EXPECT_EQ(Count(mt.output, "league: took "), 2u) << mt.output;
    }
  }

  static size_t Count(const std::string& text, const std::string& needle) {
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
      ++n;
    return n;
  }

  Board hub{"HUB", {1, 100, 1}, {1, 100, 1}};
  Board alpha{"ALPHA", {1, 100, 2}, {1, 100, 1}};
  Board beta{"BETA", {1, 100, 3}, {1, 100, 1}};
  std::map<std::string, std::vector<std::string>>
      received;  // each member's packets of the last round
};

TEST_F(LeagueNetwork, ThreeBoardsShareOneTableAndRefuseWhatIsNotTheirs) {
  hub.dir.Write("BILLION.DAT", "MIDAS\r\n12-20-2026\r\n");
  hub.Play("hal", 5);
  alpha.Play("ann", 10);
  alpha.Play("al", 40);
  beta.Play("ben", 100);
  Round(2);

  std::vector<std::string> all;
  for (Board* b : {&hub, &alpha, &beta})
    for (const std::string& p : b->OwnPlayers()) all.push_back(p);
  ASSERT_EQ(all.size(), 4u);
  const std::string everyone = Sorted(all);
  std::map<std::string, std::vector<std::string>> screens;
  for (Board* b : {&hub, &alpha, &beta}) {
    EXPECT_EQ(b->LeaguePlayers(), everyone) << b->tag;
    screens[b->tag] = b->LeagueScreens("hal");
    const std::string& top = screens[b->tag][0];
    for (const char* name : {"HAL", "ANN", "AL ", "BEN"})
      EXPECT_NE(top.find(name), std::string::npos) << b->tag << "\n" << top;
    for (const char* tag : {"HUB", "ALPHA", "BETA"})
      EXPECT_NE(top.find(tag), std::string::npos) << b->tag << "\n" << top;
    EXPECT_NE(screens[b->tag][1].find("MIDAS"), std::string::npos) << screens[b->tag][1];
  }
  // The screens, for whoever reads the build's output.
  std::string picture;
  for (const auto& [tag, pages] : screens)
    picture += "=== " + tag + "\n" + pages[0] + "---\n" + pages[1];
  WriteFile(std::string(MOONPURSE_BUILD_DIR) + "/league-screens.txt", picture);

  // What does not belong, dropped into alpha's inbound: each refused and kept, nothing merged.
  ASSERT_EQ(received["ALPHA"].size(), 2u);
  const std::string table = alpha.dir.Read("LEAGUE.DAT");
  const std::string genuine = received["ALPHA"][0];
  std::string forged = genuine;
  ParsedPacket parsed;
  std::string why;
  ASSERT_TRUE(ParsePacket(genuine, parsed, why)) << why;
  // The first player's balance raised by a dollar, the signature kept.
  ASSERT_FALSE(parsed.packet.players.empty());
  const size_t cash = 4 + 1 + 1 + parsed.packet.league.size() + 6 + 1 + parsed.packet.tag.size() +
                      8 + 10 + 1 + 1 + parsed.packet.players[0].name.size();
  forged[cash] = static_cast<char>(forged[cash] + 1);
  LeaguePacket stranger = parsed.packet;
  stranger.origin = {1, 100, 9};
  stranger.tag = "EVE";
  stranger.sequence += 1000;
  const KeyPair eve = GenerateKeyPair();
  const std::string body = EncodePacketBody(stranger);
  const struct {
    const char* file;
    std::string bytes;
    const char* reason;
  } kHostile[] = {
      {"forged.mpl", forged, "bad signature"},
      {"replayed.mpl", genuine, "replay: sequence"},
      {"truncated.mpl", genuine.substr(0, genuine.size() / 2), "malformed: truncated"},
      {"unknown.mpl", body + SignBody(body, eve.secretKey), "unknown board 1:100/9"},
  };
  for (const auto& h : kHostile) WriteFile(alpha.inbound() + h.file, h.bytes);
  SyslogSink log;
  std::vector<std::pair<std::string, std::string>> env = kToday;
  env.emplace_back("MOONPURSE_SYSLOG", log.path);
  CommandResult t = alpha.Door({"--league-toss"}, env);
  EXPECT_EQ(t.status, 0);
  std::string records;
  for (const std::string& r : log.Receive()) records += r + "\n";
  for (const auto& h : kHostile) {
    const std::string line = std::string("league: refused ") + h.file + ": " + h.reason;
    EXPECT_NE(t.output.find(line), std::string::npos) << t.output;
    // One warning record per refusal in the system log (user facility, warning: <12>).
    EXPECT_NE(records.find("<12>"), std::string::npos) << records;
    EXPECT_NE(records.find(line), std::string::npos) << records;
    EXPECT_EQ(ReadFile(alpha.ftn + "bad/" + h.file), h.bytes) << h.file;
  }
  EXPECT_EQ(PacketsIn(alpha.inbound()), 0u);
  EXPECT_EQ(alpha.dir.Read("LEAGUE.DAT"), table) << "a refused packet moved the standings";
  EXPECT_EQ(alpha.LeaguePlayers(), everyone);

  // The hub's mailer down for a round: the members' packets wait in their outbound, and once it
  // is back they arrive, each taken once.
  hub.StopMailer();
  alpha.Play("ann", 20);
  beta.Play("bea", 30);
  for (Board* m : {&alpha, &beta}) {
    CommandResult s = Send(*m);
    ASSERT_EQ(s.status, 0) << s.output;
  }
  for (Board* m : {&alpha, &beta})
    EXPECT_FALSE(ReadFile(m->ftn + "out/00640001.flo").empty()) << m->tag;
  EXPECT_EQ(PacketsIn(hub.inbound()), 0u);
  ASSERT_NO_FATAL_FAILURE(hub.StartMailer());
  ASSERT_TRUE(WaitUntil([&] { return PacketsIn(hub.inbound()) == 2; }))
      << ReadFile(alpha.ftn + "binkd.log");
  t = Toss(hub);
  EXPECT_EQ(Count(t.output, "league: took "), 2u) << t.output;
  for (Board* m : {&alpha, &beta}) {
    ASSERT_TRUE(WaitUntil([&] { return PacketsIn(m->inbound()) == 1; }))
        << m->tag << "\n"
        << ReadFile(hub.ftn + "binkd.log");
    CommandResult mt = Toss(*m);
    EXPECT_EQ(Count(mt.output, "league: took "), 1u) << mt.output;
  }
  all.clear();
  for (Board* b : {&hub, &alpha, &beta})
    for (const std::string& p : b->OwnPlayers()) all.push_back(p);
  for (Board* b : {&hub, &alpha, &beta}) EXPECT_EQ(b->LeaguePlayers(), Sorted(all)) << b->tag;
}

}  // namespace
}  // namespace mp::test
