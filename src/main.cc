// The door's program: options that choose the caller's line, then one visit.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/visit_state.h"
#include "games/random_source.h"
#include "terminal/port/signals.h"
#include "terminal/terminal.h"
#include "visit/run_visit.h"

namespace {

constexpr const char* kUsage =
    "Usage: moonpurse [OPTION]... [DROPFILE] [PORT]\n"
    "A casino door for bulletin-board systems: Hangman, Lucky Dice, Lost Wallet and Lotto\n"
    "against a bank balance kept between visits.\n"
    "\n"
    "DROPFILE is the BBS's drop file (DOOR.SYS, DORINFO1.DEF, CHAIN.TXT, CALLINFO.BBS,\n"
    "DOORUSER.DAT, SFDOORS.DAT, GTUSER.BBS, PCBOARD.SYS); the caller's name is read from it.\n"
    "PORT is the last character of the command line: 0 or none means no caller's line (a local\n"
    "visit at the console); 1-9 open the line chosen by --line, or /dev/ttyS0-/dev/ttyS8.\n"
    "\n"
    "Options (before DROPFILE):\n"
    "  --line stdio      the caller is on standard input/output (a BBS pty, pipe or socket)\n"
    "  --line fd:N       the caller is on the inherited socket or tty descriptor N\n"
    "  --line DEVICE     the caller is on the serial device DEVICE (e.g. /dev/ttyUSB0)\n"
    "  --help            show this help and exit\n"
    "  --version         show the version and exit\n"
    "\n"
    "The data files (SCORES.DAT, BILLION.DAT, JACKPOT.DAT, INFO.BBS, ERRMESSA.GES, the word\n"
    "lists and screen images) live in the directory of the program.\n"
    "\n"
    "Test aids (environment): MOONPURSE_IDLE_SECONDS sets the inactivity time-out (150 s);\n"
    "MOONPURSE_TIME=\"MM-DD-YYYY HH:MM:SS.cc\" stops the wall clock; MOONPURSE_FAULT=ENOSPC:NAME\n"
    "makes writes to the data file NAME fail.\n";

bool ParseLine(const std::string& value, mp::LineSpec& spec) {
  if (value == "stdio") {
    spec.kind = mp::LineSpec::Kind::Stdio;
  } else if (value.rfind("fd:", 0) == 0) {
    char* end = nullptr;
    long fd = std::strtol(value.c_str() + 3, &end, 10);
    if (!end || *end || fd < 0 || fd > 65535 || end == value.c_str() + 3) return false;
    spec.kind = mp::LineSpec::Kind::Fd;
    spec.fd = static_cast<int>(fd);
  } else if (!value.empty()) {
    spec.kind = mp::LineSpec::Kind::Device;
    spec.device = value;
  } else {
    return false;
  }
  return true;
}

// The device number of the caller's line, when it is a terminal, so the sysop's own terminal is
// never taken for it.
bool SameDevice(int fd, const struct stat& tty) {
  struct stat st;
  return fd >= 0 && fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == tty.st_rdev;
}

// The sysop's terminal: the door's controlling terminal, unless that is the caller's line.
int OpenSysopTerminal(const mp::LineSpec& spec) {
  int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat tty;
  bool mine = fstat(fd, &tty) == 0;
  if (mine) {
    switch (spec.kind) {
      case mp::LineSpec::Kind::Stdio: mine = !SameDevice(0, tty) && !SameDevice(1, tty); break;
      case mp::LineSpec::Kind::Fd: mine = !SameDevice(spec.fd, tty); break;
      case mp::LineSpec::Kind::Device: {
        struct stat dev;
        mine = !(::stat(spec.device.c_str(), &dev) == 0 && dev.st_rdev == tty.st_rdev);
        break;
      }
      case mp::LineSpec::Kind::Default: break;
    }
  }
  if (!mine) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

int main(int argc, char** argv) {
  mp::LineSpec spec;
  std::vector<std::string> args;
  int i = 1;
  for (; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--") {
      ++i;
      break;
    }
    if (a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--version") {
      std::printf("moonpurse %s\n", MOONPURSE_VERSION);
      return 0;
    }
    if (a == "--line" || a.rfind("--line=", 0) == 0) {
      std::string value;
      if (a == "--line") {
        if (i + 1 >= argc) {
          std::fputs("moonpurse: --line needs a value (stdio, fd:N or a device)\n", stdout);
          return 2;
        }
        value = argv[++i];
      } else {
        value = a.substr(7);
      }
      if (!ParseLine(value, spec)) {
        std::printf("moonpurse: bad --line value '%s'\n", value.c_str());
        return 2;
      }
      continue;
    }
    if (a.rfind("--", 0) == 0) {
      std::printf("moonpurse: unknown option '%s' (see --help)\n", a.c_str());
      return 2;
    }
    break;
  }
  for (; i < argc; ++i) args.emplace_back(argv[i]);

  mp::InstallDoorSignals();
  mp::Terminal t;
  t.port.spec = spec;
  t.port.wakeFd = mp::SignalWakeFd();
  if (const char* idle = std::getenv("MOONPURSE_IDLE_SECONDS")) {
    double s = std::atof(idle);
    if (s > 0) t.traps.intervalMs = static_cast<int64_t>(s * 1000);
  }
  int sysop = OpenSysopTerminal(spec);
  if (sysop >= 0) {
    t.keyboard.Attach(sysop);
    t.presenter.Attach(sysop);
  }
  mp::VisitState v;
  mp::RandomSource rng;
  int status = mp::RunVisit(t, v, rng, args);
  t.presenter.Present(t.screen);
  t.presenter.Detach();
  t.keyboard.Restore();
  mp::RestoreAllTtys();
  return status;
}
