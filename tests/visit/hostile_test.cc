// Attacks over the real binary, by a hostile caller (XOFF with a flood behind it, a telnet stream
// switched to compression, a paste into the name field, tampered names) and by a local user who
// can write the data directory or reach its lock files (planted links, FIFOs, devices, oversized
// files, a lock held from another account). The door must never hang, spin, follow what it should
// not, or show a byte of a file it was not meant to read; a visit it cannot go on with ends
// through the error trap with its record.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "store/data_file.h"
#include "support/door_process.h"
#include "support/planted_files.h"
#include "support/prompts.h"
#include "support/scripted_caller.h"
#include "support/test_clock.h"

namespace mp::test {
namespace {

const std::string kToday = "03-09-2024";
const std::string kSecret = "SECRET";
const std::string kScores = "ALICE\r\n 5000 \r\nBOB\r\n 700 \r\n";

DoorOptions Remote(std::vector<std::string> args = {"1"}) {
  DoorOptions o;
  o.args = std::move(args);
  o.env = {{"MOONPURSE_TIME", kToday + " 12:34:56.78"}};
  return o;
}

std::string ErrorRecord(int code) {
  return " \r\n" + kToday + "            ERROR CODE:  " + std::to_string(code) + " \r\n";
}

// CPU used by this test's reaped children, in ms: a door's whole run once WaitExit has reaped it.
double ChildrenCpuMs() {
  rusage r{};
  getrusage(RUSAGE_CHILDREN, &r);
  return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 +
         (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
}

// From the notice to the menu's input field, nothing typed there yet.
std::vector<ScriptStep> ToMenu(const std::string& name) {
  std::vector<ScriptStep> s = ToMenuScript(name);
  s.push_back({kMenuPrompt, ""});
  return s;
}

// Lets the door run for ms while the caller's side keeps reading.
void Idle(DoorProcess& door, int ms) {
  door.WaitFor([] { return false; }, ms);
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// A private file of the door's user outside the data directory, which nothing may show or change.
struct Victim {
  explicit Victim(const DataDir& dir) : path(dir.path() + "private/VICTIM") {
    ::mkdir((dir.path() + "private").c_str(), 0700);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string body = kSecret + "\r\n 999999 \r\n" + kSecret + "\r\n01-01-2024\r\n";
    for (int i = 0; i < 12; ++i) body += kSecret + "\r\n";
    content = body;
    EXPECT_EQ(::write(fd, body.data(), body.size()), static_cast<ssize_t>(body.size()));
    ::close(fd);
  }
  bool Intact() const { return ReadRaw(path) == content && ModeOf(path) == 0600; }
  std::string path, content;
};

// --- The lock files ---------------------------------------------------------------------------

// A child process of another user (nobody) that opens the lock file read-only and locks it. It
// reports whether it could, and holds the lock until killed.
pid_t HoldLockAsOtherUser(const std::string& lockFile, bool& held) {
  int ready[2];
  EXPECT_EQ(::pipe(ready), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    char c = 'n';
    if (::setgid(kOtherUid) == 0 && ::setuid(kOtherUid) == 0) {
      int fd = ::open(lockFile.c_str(), O_RDONLY);
      if (fd >= 0 && ::flock(fd, LOCK_EX) == 0) c = 'y';
    }
    if (::write(ready[1], &c, 1) != 1) _exit(1);
    for (;;) ::pause();
  }
  char c = 'n';
  EXPECT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  held = c == 'y';
  return pid;
}

void Reap(pid_t pid) {
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

TEST(HostileLocks, ALockFileIsTheDoorsAloneAndAWaitIsBounded) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  DataDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  dir.Write("SCORES.DAT", kScores);
  // A lock file as an older door left it, readable by everyone: another user locks it read-only.
  const std::string lock = dir.path() + "SCORES.DAT.LCK";
  dir.Write("SCORES.DAT.LCK", "");
  ASSERT_EQ(::chmod(lock.c_str(), 0644), 0);
  bool held = false;
  pid_t holder = HoldLockAsOtherUser(lock, held);
  ASSERT_TRUE(held) << "the old mode let the other user in";
  struct stat old {};
  ASSERT_EQ(::stat(lock.c_str(), &old), 0);

  // The door puts a lock file of its own in the old one's place: the other user's descriptor
  // holds a file nobody locks any more, and the save goes through within the bound.
  DoorProcess door(dir);
  DoorOptions o = Remote();
  o.env.push_back({"MOONPURSE_LOCK_WAIT_SECONDS", "1"});
  door.Start(o);
  std::vector<ScriptStep> s = ToMenuScript("bob");
  s.push_back({kMenuPrompt, "7"});
  ASSERT_TRUE(PlayScript(door, s).completed) << door.received;
  int64_t pressed = NowMs();
  EXPECT_EQ(door.WaitExit(5000), 0);
  EXPECT_LT(NowMs() - pressed, 3000);
  Reap(holder);
  EXPECT_EQ(door.received.find(kErrorGoodbye), std::string::npos);
  EXPECT_NE(door.received.find("THANKS FOR PLAYING, BOB,!"), std::string::npos);
  EXPECT_FALSE(dir.Exists("ERRMESSA.GES"));
  EXPECT_EQ(dir.Read("SCORES.DAT").substr(0, kScores.size()), kScores);
  struct stat now {};
  ASSERT_EQ(::stat(lock.c_str(), &now), 0);
  EXPECT_NE(now.st_ino, old.st_ino);  // a new inode, not the old one narrowed

  // The new lock file is the door's alone.
  EXPECT_EQ(ModeOf(lock), 0600u);
  pid_t again = HoldLockAsOtherUser(lock, held);
  Reap(again);
  EXPECT_FALSE(held);
  DoorProcess next(dir);
  next.Start(Remote());
  s = ToMenuScript("carol");
  s.push_back({kMenuPrompt, "7"});
  ASSERT_TRUE(PlayScript(next, s).completed) << next.received;
  EXPECT_EQ(next.WaitExit(), 0);
  EXPECT_NE(next.received.find("THANKS FOR PLAYING, CAROL,!"), std::string::npos);
  const mode_t umask = ::umask(0);
  ::umask(umask);
  EXPECT_EQ(ModeOf(dir.path() + "SCORES.DAT"), 0644u & ~umask);
}

// A lock held by another node while the caller leaves: the BBS's signals, or the caller hanging
// up, during the wait do not give the save up. Once the other node lets go the balance is saved
// (no error record) and the visit ends as a lost carrier.
TEST(HostileLocks, AHangUpDuringTheSavesWaitStillSaves) {
  for (int sig : {SIGTERM, SIGHUP, 0}) {
    SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : sig == SIGHUP ? "SIGHUP" : "the caller hangs up");
    DataDir dir;
    dir.Write("SCORES.DAT", kScores);
    pid_t holder = HoldScoreLock(dir);
    DoorProcess door(dir);
    door.Start(Remote());
    std::vector<ScriptStep> s = ToMenuScript("bob");
    s.push_back({kMenuPrompt, "1"});  // Hangman: a letter puts half the balance at stake
    s.push_back({"Enter a command, or guess a letter :", "E"});
    s.push_back({"\x1b[47m _ ", "*", false});  // the letter field again
    s.push_back({"Quit anyway? (Y/n)", "Y"});
    s.push_back({kMenuPrompt, "7"});
    ASSERT_TRUE(PlayScript(door, s).completed) << door.received;
    Idle(door, 300);
    ASSERT_EQ(door.received.find("THANKS FOR PLAYING"), std::string::npos);
    if (sig)
      ::kill(door.pid(), sig);
    else
      door.CloseLine();
    Idle(door, 300);
    EXPECT_EQ(dir.Read("SCORES.DAT"), kScores) << "saved while another node held the lock";
    Reap(holder);
    EXPECT_EQ(door.WaitExit(5000), 0);
    if (sig) {
      EXPECT_NE(door.received.find("Loss of Carrier has been detected."), std::string::npos);
    }
    EXPECT_FALSE(dir.Exists("ERRMESSA.GES"));
    // The forfeited bet is gone: 700 less half of it.
    EXPECT_EQ(dir.Read("SCORES.DAT").substr(0, 27), "ALICE\r\n 5000 \r\nBOB\r\n 350 \r\n");
  }
}

// --- The caller's line ------------------------------------------------------------------------

// XOFF, then 20 KB the receive buffer cannot hold: while output is held the door keeps reading
// (so it sees the XON), and the hold costs no CPU. A door that polled for input it would not read
// spun at 100 % of a core for the whole hold.
TEST(HostileCaller, XoffWithAFloodBehindItHoldsWithoutSpinning) {
  struct Row {
    const char* line;
    DoorOptions options;
  };
  DoorOptions stdio = Remote({"--line", "stdio", "1"});
  stdio.callerOnStdio = true;
  const Row rows[] = {{"fd line", Remote()}, {"stdio line", stdio}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    DataDir dir;
    DoorProcess door(dir);
    const double cpuBefore = ChildrenCpuMs();
    door.Start(r.options);
    ASSERT_TRUE(PlayScript(door, ToMenu("bob")).completed) << door.received;
    door.Send("\x13");
    door.Send(std::string(20000, 'x'));  // each a wrong menu key: the door has output to send
    const int64_t held = NowMs();
    Idle(door, 3000);
    size_t mark = door.received.size();
    door.Send("\x11");
    ASSERT_TRUE(door.WaitForText(kMenuPrompt, 5000, mark)) << "the XON was not seen";
    for (size_t seen = SIZE_MAX; seen != door.received.size();) {
      seen = door.received.size();
      Idle(door, 200);
    }
    door.Send("7");
    ASSERT_EQ(door.WaitExit(), 0);
    EXPECT_NE(door.received.find("THANKS FOR PLAYING, BOB,!"), std::string::npos);
    const double cpu = ChildrenCpuMs() - cpuBefore;
    EXPECT_LT(cpu, 500) << "ms of CPU for a visit that was held " << NowMs() - held << " ms";
  }
}

// zlib's best ratio: n bytes of zeros deflated.
std::string DeflatedZeros(size_t n) {
  z_stream z{};
  EXPECT_EQ(deflateInit(&z, Z_BEST_COMPRESSION), Z_OK);
  std::string in(1 << 20, '\0'), out;
  char buf[1 << 16];
  for (size_t done = 0; done < n; done += in.size()) {
    z.next_in = reinterpret_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    const int flush = done + in.size() >= n ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.next_out = reinterpret_cast<Bytef*>(buf);
      z.avail_out = sizeof buf;
      deflate(&z, flush);
      out.append(buf, sizeof buf - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return out;
}

// A telnet caller who announces compression of his own stream and sends a zlib bomb: the door
// never inflates it, so each byte costs what any byte costs (well under 10 us).
TEST(HostileCaller, ACompress2BombIsNeverInflated) {
  const std::string bomb = DeflatedZeros(size_t{256} << 20);
  ASSERT_GT(bomb.size(), 200000u);
  DataDir dir;
  DoorProcess door(dir);
  const double cpuBefore = ChildrenCpuMs();
  door.Start(Remote({"--telnet", "1"}));
  ASSERT_TRUE(PlayScript(door, ToMenu("bob")).completed) << door.received;
  // Output held by XOFF: from here on the door only reads what comes and lets it go.
  door.Send("\x13x");
  Idle(door, 200);
  door.Send(std::string("\xff\xfa\x56\xff\xf0", 5) + bomb);
  for (size_t seen = SIZE_MAX; seen != door.received.size();) {
    seen = door.received.size();
    Idle(door, 300);
  }
  door.CloseLine();
  ASSERT_EQ(door.WaitExit(), 0);
  const double cpu = ChildrenCpuMs() - cpuBefore;
  EXPECT_LT(cpu, 0.010 * static_cast<double>(bomb.size()))
      << "ms of CPU for " << bomb.size() << " bytes";
}

// After the caller's COMPRESS2 announcement his bytes are still read as typed: "7" leaves.
TEST(HostileCaller, TheStreamStaysPlainAfterACompress2Announcement) {
  DataDir dir;
  DoorProcess door(dir);
  door.Start(Remote({"--telnet", "1"}));
  ASSERT_TRUE(PlayScript(door, ToMenu("bob")).completed) << door.received;
  door.Send(std::string("\xff\xfa\x56\xff\xf0", 5) + "7");
  ASSERT_EQ(door.WaitExit(), 0);
  EXPECT_NE(door.received.find("THANKS FOR PLAYING, BOB,!"), std::string::npos);
}

// 5,000 bytes pasted into the 16-slot name field: the name is the field's 16 characters, and
// no more than that is echoed.
TEST(HostileCaller, APasteIsCutAtTheField) {
  DataDir dir;
  DoorProcess door(dir);
  door.Start(Remote());
  std::vector<ScriptStep> s = ToMenuScript("");
  s.back().keys = std::string(5000, 'w');
  ASSERT_TRUE(PlayScript(door, s).completed) << door.received;
  for (size_t seen = SIZE_MAX; seen != door.received.size();) {
    seen = door.received.size();
    Idle(door, 200);
  }
  door.Send("7");
  ASSERT_EQ(door.WaitExit(), 0);
  const std::string name(16, 'W');
  EXPECT_NE(door.received.find("THANKS FOR PLAYING, " + name + ",!"), std::string::npos);
  EXPECT_EQ(door.received.find(name + "W"), std::string::npos);
  EXPECT_EQ(dir.Read("SCORES.DAT").substr(0, 25), name + "\r\n 500 \r\n");
}

// Names in SCORES.DAT and BILLION.DAT that someone wrote with escape sequences and bells, and one
// longer than its column: the caller gets printable bytes only, each name within its column.
TEST(HostileFiles, TamperedNamesReachTheScreenPrintableAndInTheirColumn) {
  DataDir dir;
  const std::string escape = "\x1b[2J\x1b[31mEVIL\a\x7f";
  const std::string longName(60, 'N');
  dir.Write("SCORES.DAT", escape + "\r\n 9000 \r\n" + longName + "\r\n 8000 \r\n");
  dir.Write("BILLION.DAT", escape + "\r\n01-02-2024\x1b[5n\r\n" + longName + "\r\n01-03-2024\r\n");
  DoorProcess door(dir);
  door.Start(Remote());
  std::vector<ScriptStep> s = ToMenuScript("bob");
  s.push_back({kMenuPrompt, "5"});
  s.push_back({"Press [ENTER] to continue...", "\r"});
  s.push_back({kMenuPrompt, "6"});
  s.push_back({"Press [ENTER] to continue...", "\r"});
  s.push_back({kMenuPrompt, "7"});
  ASSERT_TRUE(PlayScript(door, s).completed) << door.received;
  ASSERT_EQ(door.WaitExit(), 0);
  const std::string& got = door.received;
  EXPECT_EQ(got.find("\x1b[2J\x1b[31mEVIL"), std::string::npos);
  EXPECT_EQ(got.find("EVIL\a"), std::string::npos);
  EXPECT_EQ(got.find("\x1b[5n"), std::string::npos);
  EXPECT_NE(got.find("[2J[31mEVIL"), std::string::npos);  // the printable rest is shown
  // Top ten: columns 21 to 52, before the "$ " at 53. Billionaires: 52 with the dots.
  EXPECT_NE(got.find(std::string(32, 'N') + "\x1b["), std::string::npos);
  EXPECT_EQ(got.find(std::string(53, 'N')), std::string::npos);
  EXPECT_NE(got.find(std::string(52, 'N') + "01-03-2024"), std::string::npos);
  // The lists as --scores gives them for bulletins: printable too (JSON escapes what is not, and
  // has no columns).
  for (const char* form : {"--json", "--ansi", static_cast<const char*>(nullptr)}) {
    std::vector<std::string> args = {"--scores"};
    if (form) args.push_back(form);
    CommandResult r = RunDoorCommand(dir, args, {{"MOONPURSE_TIME", kToday + " 12:34:56.78"}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output.find("\x1b[2J\x1b[31mEVIL"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("EVIL\a"), std::string::npos) << r.output;
    if (!form || std::string(form) != "--json") {
      EXPECT_EQ(r.output.find(std::string(53, 'N')), std::string::npos) << r.output;
    }
  }
}

// --- Names planted in the data directory -------------------------------------------------------

struct Planting {
  const char* what;
  std::function<bool(const std::string& at, const Victim& v)> plant;
  int code;  // what the error log records when a data file is planted so
};

const std::vector<Planting>& Plantings() {
  static const std::vector<Planting> p = {
      {"another user's symbolic link to a private file",
       [](const std::string& at, const Victim& v) { return PlantForeignSymlink(v.path, at); }, 75},
      {"a hard link to a private file",
       [](const std::string& at, const Victim& v) {
         return ::link(v.path.c_str(), at.c_str()) == 0;
       },
       75},
      {"a FIFO",
       [](const std::string& at, const Victim&) { return ::mkfifo(at.c_str(), 0666) == 0; }, 68},
      {"another user's link to /dev/zero",
       [](const std::string& at, const Victim&) { return PlantForeignSymlink("/dev/zero", at); },
       75},
      {"the door's own link to /dev/zero",
       [](const std::string& at, const Victim&) { return ::symlink("/dev/zero", at.c_str()) == 0; },
       68},
  };
  return p;
}

// Each data file, INFO.BBS and the menu's screen image, planted each way: the visit ends through
// the error trap with its record, the private file is neither shown nor changed, and the planted
// name is left as it was. A file past its cap ends the visit the same way.
TEST(HostileFiles, APlantedDataFileEndsTheVisitThroughTheErrorTrap) {
  struct Target {
    const char* name;
    std::vector<ScriptStep> after;  // from the menu to the read
    size_t cap;
  };
  const Target targets[] = {
      {"SCORES.DAT", {}, kDataFileCap},
      {"BILLION.DAT", {{kMenuPrompt, "6"}}, kDataFileCap},
      {"JACKPOT.DAT", {{kMenuPrompt, "4"}}, kDataFileCap},
      {"INFO.BBS", {}, kSmallFileCap},
      {"GAMEMENU.BSV", {}, kSmallFileCap},
  };
  for (const Target& t : targets) {
    for (size_t k = 0; k <= Plantings().size(); ++k) {
      const bool oversized = k == Plantings().size();
      SCOPED_TRACE(std::string(t.name) + ": " +
                   (oversized ? "a file past its cap" : Plantings()[k].what));
      DataDir dir;
      Victim victim(dir);
      const std::string at = dir.path() + t.name;
      int code = 6;
      if (oversized) {
        dir.Write(t.name, std::string(t.cap + 1, '\n'));
      } else {
        ASSERT_TRUE(Plantings()[k].plant(at, victim));
        code = Plantings()[k].code;
      }
      struct stat planted {};
      ::lstat(at.c_str(), &planted);
      DoorProcess door(dir);
      door.Start(Remote());
      std::vector<ScriptStep> s = ToMenuScript("bob");
      s.insert(s.end(), t.after.begin(), t.after.end());
      PlayScript(door, s, SIZE_MAX, 5000);
      ASSERT_EQ(door.WaitExit(5000), 0) << door.received;
      EXPECT_NE(door.received.find(kErrorGoodbye), std::string::npos);
      EXPECT_EQ(dir.Read("ERRMESSA.GES"), ErrorRecord(code));
      EXPECT_EQ(door.received.find(kSecret), std::string::npos);
      EXPECT_TRUE(victim.Intact());
      struct stat after {};
      ::lstat(at.c_str(), &after);
      EXPECT_EQ(after.st_mode, planted.st_mode);
      EXPECT_EQ(after.st_ino, planted.st_ino);
    }
  }
}

// The error log planted as a link or a FIFO: the failure's goodbye still comes at once, and
// nothing is written through the planted name.
TEST(HostileFiles, APlantedErrorLogIsNotWrittenThrough) {
  for (const Planting& p : Plantings()) {
    SCOPED_TRACE(p.what);
    DataDir dir;
    Victim victim(dir);
    ASSERT_TRUE(p.plant(dir.path() + "ERRMESSA.GES", victim));
    dir.Write("INFO.BBS", std::string(100, 'x'));  // one line where three belong: code 62
    DoorProcess door(dir);
    door.Start(Remote());
    PlayScript(door, ToMenuScript("bob"), SIZE_MAX, 3000);
    ASSERT_EQ(door.WaitExit(3000), 0) << door.received;
    EXPECT_NE(door.received.find(kErrorGoodbye), std::string::npos);
    EXPECT_TRUE(victim.Intact());
  }
}

// The drop file planted each way counts as missing: the caller is asked for his name. One past
// its cap ends the visit through the error trap.
TEST(HostileFiles, APlantedDropFileCountsAsMissing) {
  for (const Planting& p : Plantings()) {
    SCOPED_TRACE(p.what);
    DataDir dir;
    Victim victim(dir);
    const std::string drop = dir.path() + "DOOR.SYS";
    ASSERT_TRUE(p.plant(drop, victim));
    DoorProcess door(dir);
    door.Start(Remote({drop, "1"}));
    std::vector<ScriptStep> s = ToMenuScript("bob");
    s.push_back({kMenuPrompt, "7"});
    ASSERT_TRUE(PlayScript(door, s, SIZE_MAX, 5000).completed) << door.received;
    ASSERT_EQ(door.WaitExit(), 0);
    EXPECT_NE(door.received.find("THANKS FOR PLAYING, BOB,!"), std::string::npos);
    EXPECT_EQ(door.received.find(kSecret), std::string::npos);
    EXPECT_TRUE(victim.Intact());
  }
  DataDir dir;
  dir.Write("DOOR.SYS", std::string(kSmallFileCap + 1, '\n'));
  DoorProcess door(dir);
  door.Start(Remote({dir.path() + "DOOR.SYS", "1"}));
  PlayScript(door, {{"Press [Q] to Quit, or [ENTER] to Play...", "\r", false}}, SIZE_MAX, 3000);
  ASSERT_EQ(door.WaitExit(3000), 0);
  EXPECT_NE(door.received.find(kErrorGoodbye), std::string::npos);
  EXPECT_EQ(dir.Read("ERRMESSA.GES"), ErrorRecord(6));
}

// The data directory renamed while a visit runs, and a new directory put at its old name: the save
// goes to the directory the visit started in, never into the new one.
TEST(HostileFiles, ARenamedDataDirectoryCannotRedirectTheSave) {
  DataDir dir;
  dir.Write("SCORES.DAT", kScores);
  DoorProcess door(dir);
  door.Start(Remote());
  ASSERT_TRUE(PlayScript(door, ToMenu("bob")).completed) << door.received;
  std::string path = dir.path();
  path.pop_back();
  const std::string moved = path + ".moved";
  ASSERT_EQ(::rename(path.c_str(), moved.c_str()), 0);
  ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
  door.Send("7");
  EXPECT_EQ(door.WaitExit(), 0);
  std::ifstream saved(moved + "/SCORES.DAT", std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content.substr(0, kScores.size()), kScores);
  EXPECT_NE(content.size(), kScores.size());  // rewritten whole, with its 50 entries
  struct stat st {};
  EXPECT_NE(::stat((path + "/SCORES.DAT").c_str(), &st), 0)
      << "the save went into the new directory";
  std::filesystem::remove_all(path);
  ASSERT_EQ(::rename(moved.c_str(), path.c_str()), 0);
}

// A hard link planted at the name of the save's temporary file (the node's pid is public) is
// removed, not written through; the saved file keeps the mode the sysop gave the old one.
TEST(HostileFiles, TheSavesTemporaryFileIsTheDoorsOwn) {
  DataDir dir;
  Victim victim(dir);
  dir.Write("SCORES.DAT", kScores);
  ASSERT_EQ(::chmod((dir.path() + "SCORES.DAT").c_str(), 0640), 0);
  DoorProcess door(dir);
  door.Start(Remote());
  ASSERT_TRUE(PlayScript(door, ToMenu("bob")).completed) << door.received;
  const std::string tmp = dir.path() + "SCORES.DAT.tmp" + std::to_string(door.pid());
  ASSERT_EQ(::link(victim.path.c_str(), tmp.c_str()), 0);
  door.Send("7");
  ASSERT_EQ(door.WaitExit(), 0);
  EXPECT_NE(door.received.find("THANKS FOR PLAYING, BOB,!"), std::string::npos);
  EXPECT_TRUE(victim.Intact());
  EXPECT_FALSE(dir.Exists("SCORES.DAT.tmp" + std::to_string(door.pid())));
  EXPECT_EQ(dir.Read("SCORES.DAT").substr(0, 27), "ALICE\r\n 5000 \r\nBOB\r\n 700 \r\n");
  EXPECT_EQ(ModeOf(dir.path() + "SCORES.DAT"), 0640u);
}

// Memory running out in the middle of a visit (here while a large score file is read, under a
// tight address-space limit) ends it through the error trap: the goodbye and the record of code 7.
TEST(HostileFiles, OutOfMemoryEndsTheVisitThroughTheErrorTrap) {
#ifdef MOONPURSE_SANITIZED_DOOR
  GTEST_SKIP() << "the sanitizers' runtime needs more address space than the limit leaves";
#endif
  DataDir dir;
  std::string big;
  while (big.size() < (size_t{12} << 20)) big += "PLAYER\r\n 100 \r\n";
  dir.Write("SCORES.DAT", big);
  DoorProcess door(dir);
  DoorOptions o = Remote();
  o.addressSpaceLimit = size_t{10} << 20;
  door.Start(o);
  PlayScript(door, ToMenuScript("bob"), SIZE_MAX, 5000);
  ASSERT_EQ(door.WaitExit(5000), 0) << door.received;
  EXPECT_NE(door.received.find(kErrorGoodbye), std::string::npos) << door.received;
  EXPECT_EQ(dir.Read("ERRMESSA.GES"), ErrorRecord(7));
  EXPECT_EQ(dir.Read("SCORES.DAT"), big);
}

}  // namespace
}  // namespace mp::test
