// The door's program: options that choose the caller's line, then one visit.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bank/players_file.h"
#include "common/run_error.h"
#include "common/visit_ending.h"
#include "common/visit_state.h"
#include "console/console.h"
#include "games/random_source.h"
#include "host/listener.h"
#include "host/node_watch.h"
#include "host/rlogin_host.h"
#include "host/web_host.h"
#include "league/league_commands.h"
#include "port/hangup.h"
#include "port/reach_line.h"
#include "port/signals.h"
#include "port/sysop_terminal.h"
#include "port/system_clock.h"
#include "port/visit_report.h"
#include "settings/settings_file.h"
#include "settings/settings_ini.h"
#include "store/data_dir.h"
#include "store/host_paths.h"
#include "terminal/terminal.h"
#include "terminal/terminal_parts.h"
#include "visit/caller_line.h"
#include "visit/drop_files.h"
#include "visit/identify_caller.h"
#include "visit/run_visit.h"
#include "visit/score_upkeep.h"
#include "visit/scores_export.h"

namespace {

// The text goes out through fputs, so it is no format string. Its numbers, such as 32 callers or 3
// new names, are typed by hand: whoever changes a default must change it here too. A new row in
// kOptions likewise needs its lines here.
constexpr const char* kUsage =
    "Usage: moonpurse [OPTION]... [DROPFILE] [PORT]\n"
    "A casino door for bulletin-board systems: Hangman, Lucky Dice, Lost Wallet and Lotto\n"
    "against a bank balance kept between visits.\n"
    "\n"
    "DROPFILE is the BBS's drop file (DOOR32.SYS, DOOR.SYS, DORINFO1.DEF, CHAIN.TXT,\n"
    "CALLINFO.BBS, DOORUSER.DAT, SFDOORS.DAT, GTUSER.BBS, PCBOARD.SYS); the caller's name is\n"
    "read from it.\n"
    "PORT is the last character of the command line: 0 or none means no caller's line (a local\n"
    "visit at the console); 1-9 open the line chosen by --line, or /dev/ttyS0-/dev/ttyS8.\n"
    "A DOOR32.SYS needs no PORT: without --line, its first two lines choose the line.\n"
    "\n"
    "Options (before DROPFILE):\n"
    "  --line stdio      the caller is on standard input/output (a BBS pty, pipe or socket)\n"
    "  --line fd:N       the caller is on the inherited socket or tty descriptor N\n"
    "  --line DEVICE     the caller is on the serial device DEVICE (e.g. /dev/ttyUSB0)\n"
    "  --line connect:HOST:PORT  the door connects to HOST:PORT (where the BBS listens for its\n"
    "                    doors) and the caller is on that connection\n"
    "  --telnet          the line is a raw telnet connection: the door negotiates and strips "
    "telnet\n"
    "  --terminal bbs|modern|auto\n"
    "                    what the caller's terminal speaks:\n"
    "                    bbs: CP437 and ANSI byte for byte (the default); keep it under a BBS\n"
    "                    that translates CP437 itself, or for callers on BBS terminals\n"
    "                    modern: a UTF-8 terminal (xterm, PuTTY): CP437 sent as UTF-8, a cursor\n"
    "                    home after each screen erase, DEL erases like BS\n"
    "                    auto: ask the terminal before the notice and pick one of the two; for a\n"
    "                    raw socket to the caller's own terminal (the default with --listen)\n"
    "  --utf8            the same as --terminal modern\n"
    "  --listen ADDR:PORT  listen for telnet callers on exactly that address (e.g. "
    "127.0.0.1:2323)\n"
    "                    and run one visit per caller, as if a BBS had started the door on them\n"
    "  --listen-web ADDR:PORT  serve the door's web page on exactly that address (e.g.\n"
    "                    127.0.0.1:8080): a terminal in the browser, one visit per page, with\n"
    "                    the modern terminal profile and no telnet\n"
    "  --listen-rlogin ADDR:PORT  be a door server on exactly that address: BBSes listed with\n"
    "                    --rlogin-board hand their logged-in callers over by RLogin; the name\n"
    "                    comes with the call (none is asked), the terminal type chooses the\n"
    "                    profile unless --terminal is given\n"
    "  --rlogin-board TAG=ADDRESS[/PREFIX]  with --listen-rlogin (repeatable): a BBS that may\n"
    "                    connect from ADDRESS (a numeric IPv4 or IPv6 address, or a network of\n"
    "                    PREFIX bits); TAG (1-8 letters and digits) names the folder of the data\n"
    "                    directory where its callers' purses live\n"
    "  --max-callers N   with --listen or --listen-web: at most N callers at once (32); the rest\n"
    "                    are told \"all nodes busy\"\n"
    "  --max-per-address N  with --listen or --listen-web: at most N callers at once from one\n"
    "                    network (4): an IPv4 address, or an IPv6 /64; with --listen-rlogin no\n"
    "                    limit unless given (a board's callers all come from its address)\n"
    "  --ipv4-prefix N, --ipv6-prefix N  with --listen or --listen-web: the bits of an address\n"
    "                    that name its network, for the limits (32 and 64)\n"
    "  --new-names-per-hour N  with --listen or --listen-web: at most N new players' names an\n"
    "                    hour from one network (3)\n"
    "  --backlog N       with a listener: connections the kernel queues before the door takes\n"
    "                    them (4096, at most net.core.somaxconn), room for a burst of callers\n"
    "  --listen-log FILE  with --listen or --listen-web: the log lines go to FILE (appended),\n"
    "                    not standard output. Either way the listener never waits on its log:\n"
    "                    lines a stalled reader leaves behind are dropped and counted\n"
    "  --web-origin URL  with --listen-web: a page (scheme://host[:port]) besides the door's own\n"
    "                    whose scripts may open a visit, such as a proxy's name; repeatable.\n"
    "                    A WebSocket from any other page's script is refused (403)\n"
    "  --forget-password NAME  clear a player's password (the door's own listeners know their\n"
    "                    players by one): the player chooses a new one at the next visit\n"
    "  --data DIR        the data directory (scores, lists, MOONPURSE.INI, logs) is DIR, not the\n"
    "                    program's own\n"
    "  --settings        print the settings in force (MOONPURSE.INI with every default and a\n"
    "                    comment per setting) and exit\n"
    "  --nodes           list the visits a running listener (--listen, --listen-web or\n"
    "                    --listen-rlogin) of the same data directory has on: node, where the\n"
    "                    caller came from, name, balance, time on\n"
    "  --watch NODE      the visit on NODE on this terminal as its console: the mirror with the\n"
    "                    status line and the sysop's keys (Alt-H hang up, Alt-C chat, Up/Down\n"
    "                    time, F1 keys); Ctrl-] detaches, and the visit goes on\n"
    "  --players         list every player: name, balance, last visit\n"
    "  --remove NAME     remove a player from the scores\n"
    "  --rename OLD NEW  give a player another name (refused when NEW is a player already)\n"
    "  --new-season      move SCORES.DAT and BILLION.DAT to a dated SEASON-YYYY-MM-DD directory\n"
    "                    beside them; with --keep-billionaires the billionaire list stays\n"
    "  --scores          print the top ten, the billionaire list and today's jackpot and exit;\n"
    "                    with --json as JSON, with --ansi as the door's top-ten screen;\n"
    "                    with --board TAG, those of one hosted BBS; it creates no file (it\n"
    "                    locks only where a lock file exists); exit status 3 when the\n"
    "                    billionaire list was being written at every read\n"
    "                    with --league the league's top ten and billionaires instead\n"
    "  --league-keygen FILE  write a new secret league key to FILE (mode 0600) and print this\n"
    "                    board's line for the league's members file\n"
    "  --league-send     sign this board's standings and queue them for the league's hub in the\n"
    "                    mailer's outbound\n"
    "  --league-toss     check the league packets in the mailer's inbound and merge the good ones\n"
    "                    into LEAGUE.DAT (the hub passes them on); see docs/LEAGUE.md\n"
    "  -h, --help        show this help and exit\n"
    "  -V, --version     show the version and exit\n"
    "\n"
    "See docs/SYSOP.md for the command lines of each BBS.\n"
    "\n"
    "The data files (SCORES.DAT, BILLION.DAT, JACKPOT.DAT, INFO.BBS, ERRMESSA.GES, the word\n"
    "lists and screen images) and the settings file MOONPURSE.INI live in the directory of the\n"
    "program, or in the one --data names.\n"
    "\n"
    "Test aids (environment): MOONPURSE_IDLE_SECONDS sets the inactivity time-out (150 s);\n"
    "MOONPURSE_TIME=\"MM-DD-YYYY HH:MM:SS.cc\" stops the wall clock; MOONPURSE_FAULT=ENOSPC:NAME\n"
    "makes writes to the data file NAME fail; MOONPURSE_SYSLOG=PATH sends the system log's\n"
    "records to that unix datagram socket instead of /dev/log; MOONPURSE_LOCK_WAIT_SECONDS sets\n"
    "how long a save waits for another node's lock (10 s); MOONPURSE_MINUTE_SECONDS=N counts N\n"
    "seconds as one minute of the caller's time limit.\n";

// "connect:HOST:PORT", HOST a name, a numeric address or one in brackets ("[::1]").
bool ParseConnect(const std::string& target, mp::LineChoice& choice) {
  // The last colon splits host from port, so the colons of an IPv6 address stay in the host:
  // "[::1]:2323" gives "[::1]" and "2323". A colon in first place means there is no host, and the
  // value is refused.
  size_t colon = target.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string host = target.substr(0, colon), port = target.substr(colon + 1);
  // The brackets only keep the address apart from the port, so they are taken off before the host
  // is stored.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  // At most five digits and nothing else: strtol then meets no sign, blank or overflow, and the
  // largest value it can return is 99999, which the range check below refuses.
  if (host.empty() || port.empty() || port.size() > 5 ||
      port.find_first_not_of("0123456789") != std::string::npos)
    return false;
  long n = std::strtol(port.c_str(), nullptr, 10);
  if (n < 1 || n > 65535) return false;
  // The choice is filled in only after host and port have both passed. The port is written back
  // from the number, so "00080" is stored as "80".
  choice.kind = mp::LineChoice::Kind::Connect;
  choice.host = host;
  choice.service = std::to_string(n);
  return true;
}

// The forms with a fixed word are tried first, and any other text that is not empty is taken as a
// device. A misspelt "stdoi" is therefore not refused here but becomes a device name.
bool ParseLine(const std::string& value, mp::LineChoice& choice) {
  // The text is kept as typed even for a value refused below, because main's message about a line
  // that cannot be reached quotes it, and RunDoor copies it into the visit's state.
  choice.text = value;
  if (value.rfind("connect:", 0) == 0) return ParseConnect(value.substr(8), choice);
  if (value == "stdio") {
    choice.kind = mp::LineChoice::Kind::Stdio;
  } else if (value.rfind("fd:", 0) == 0) {
    char* end = nullptr;
    long fd = std::strtol(value.c_str() + 3, &end, 10);
    // A number must follow the colon and reach to the end of the text: "fd:" leaves end where it
    // started, "fd:3x" leaves it on the x, and both are refused, as is a descriptor below 0 or
    // above 65535.
    if (!end || *end || fd < 0 || fd > 65535 || end == value.c_str() + 3) return false;
    choice.kind = mp::LineChoice::Kind::Fd;
    choice.fd = static_cast<int>(fd);
  } else if (!value.empty()) {
    choice.kind = mp::LineChoice::Kind::Device;
    choice.device = value;
  } else {
    return false;
  }
  return true;
}

// The names are compared exactly, capitals included. With an unknown name the caller's profile
// keeps the value it had.
bool ParseProfile(const std::string& value, mp::TerminalProfile& profile) {
  constexpr struct {
    const char* name;
    mp::TerminalProfile profile;
  } kProfiles[] = {
      {"bbs", mp::TerminalProfile::Bbs},
      {"modern", mp::TerminalProfile::Modern},
      {"auto", mp::TerminalProfile::Auto},
  };
  for (const auto& p : kProfiles) {
    if (value == p.name) {
      profile = p.profile;
      return true;
    }
  }
  return false;
}

// The options before the door's own arguments.
struct Options {
  // --line, --telnet, --terminal and --utf8 all write into this one choice, each to its own
  // members, so --telnet may stand before or after --line.
  mp::LineChoice choice;
  // Tells an explicit "--terminal bbs" from no option at all. A listener falls back to its own
  // profile only when this is false.
  bool profileGiven = false;
  bool lineGiven = false;
  std::string listen;   // ADDR:PORT; "" when the door plays one visit
  bool web = false;     // the listener serves the web page and WebSockets, not telnet
  bool rlogin = false;  // the listener is a door server for the boards below
  std::vector<mp::RloginBoard> boards;
  std::string board;  // --scores of one hosted board, by its tag
  int maxCallers = mp::kDefaultMaxCallers;
  // The "Given" flags are needed because a number equal to the default looks the same as none.
  // ListenForCallers takes the settings file's number unless the flag is set, and main refuses the
  // option where no listener runs.
  bool maxCallersGiven = false;
  int maxPerAddress = mp::kDefaultMaxPerAddress;
  bool maxPerAddressGiven = false;
  int newNamesPerHour = 3;
  int v4Prefix = mp::kDefaultV4Prefix;
  int v6Prefix = mp::kDefaultV6Prefix;
  bool newNamesGiven = false, v4PrefixGiven = false, v6PrefixGiven = false;
  int backlog = mp::kDefaultBacklog;
  bool backlogGiven = false;
  bool hostOnlyGiven = false;           // an option that goes with --listen or --listen-web only
  std::vector<std::string> webOrigins;  // --web-origin URL, each time it is given
  std::string listenLog;                // --listen-log FILE; "" for standard output
  std::string forgetPassword;           // NAME; the sysop's --forget-password
  bool forgetGiven = false;
  bool scores = false;
  // The order of these values matters: main uses the number of the form as an index into its table
  // of league forms.
  enum class ScoresForm { Text, Json, Ansi } scoresForm = ScoresForm::Text;
  bool scoresFormGiven = false;
  bool league = false;  // --scores --league
  enum class LeagueCommand { None, Keygen, Send, Toss } leagueCommand = LeagueCommand::None;
  std::string keyFile;
  std::string dataDir;  // --data; "" for the program's directory
  enum class Upkeep { None, Players, Remove, Rename, NewSeason } upkeep = Upkeep::None;
  // Kept as typed. RunUpkeep hands this text to the upkeep functions and uses the UpkeepName form
  // for its messages.
  std::string upkeepName;  // --remove's NAME, --rename's OLD
  bool keepBillionaires = false;
  bool printSettings = false;
  bool listNodes = false;  // --nodes
  // 0 means the option was not given; ParseCount starts at 1, so no command line can ask for node
  // 0.
  int watchNode = 0;       // --watch NODE
};

// A number of callers, 1 to 10000.
std::optional<int> ParseCount(const std::string& value) {
  // end must reach the end of the text, so "12x" is refused. A number too large for a long comes
  // back as the largest long and fails the upper limit. --watch, --backlog and
  // --new-names-per-hour use this function too and share its range.
  char* end = nullptr;
  const long n = std::strtol(value.c_str(), &end, 10);
  if (value.empty() || *end || n < 1 || n > 10000) return std::nullopt;
  return static_cast<int>(n);
}

// A caller of the door's own listener: no BBS vouches for the name it types.
struct HostCaller {
  // The listener hands this over with each caller; RunDoor copies it into the visit's state beside
  // the limit on new names.
  std::string network;
  int newNamesPerHour = 3;
  std::string peer;  // the caller as the activity log names it
};

// The caller's line is settled first (the drop file's line, the port digit, the terminal's
// profile), then the terminal is made on it; the sysop's terminal becomes the local console when
// the door has one that is not the caller's. A door server's visit comes with the caller's name
// and board in v.
mp::VisitEnding RunDoor(const mp::LineChoice& choice, const std::vector<std::string>& args,
                        bool console, const mp::Settings& settings, const std::string& dataPath,
                        const HostCaller* host = nullptr, mp::VisitState v = {},
                        const std::string& nodeFrom = "") {
  // The handlers go in before the line is settled, so that a signal arriving during that step
  // already meets them.
  mp::InstallDoorSignals();
  mp::CallerLine line = mp::SettleCallerLine(choice, args, mp::SystemClock(), dataPath);
  // A copy is taken now because line.port is moved into the terminal a few lines down. The sysop's
  // console and the visit's line text still need the settled choice after that.
  const mp::LineChoice settled = line.port.Choice();
  mp::Terminal t;
  mp::InstallConsole(t);
  mp::AdoptPort(t, std::move(line.port));
  // Time runs from the moment recorded in the line, not from this call, so what was spent between
  // the two still counts.
  mp::CountTimeFrom(t, line.startedMs);
  // The seconds are widened to 64 bits before the multiplication, so a large setting cannot
  // overflow an int.
  mp::SetIdleInterval(t, int64_t{settings.door.idleSeconds} * 1000);
  if (const char* idle = std::getenv("MOONPURSE_IDLE_SECONDS")) {
    // atof gives 0 for text that is no number, and the interval from the settings then stays.
    // Fractions work: "2.5" becomes 2500 milliseconds.
    double s = std::atof(idle);
    if (s > 0) mp::SetIdleInterval(t, static_cast<int64_t>(s * 1000));
  }
  if (const char* minute = std::getenv("MOONPURSE_MINUTE_SECONDS")) {
    double s = std::atof(minute);
    // With the variable at 5, a minute lasts 5000 milliseconds and a limit of ten minutes is over
    // in 50 seconds. A value of 0 or less, or one above 3600, is ignored.
    if (s > 0 && s <= 3600) mp::SetMinuteLength(t, static_cast<int64_t>(s * 1000));
  }
  // The sysop's terminal is looked for once the notice is out: the caller waits for none of it,
  // and the console shows the notice from the local screen.
  if (console) {
    // The callback runs later, so it carries its own copy of the settled line. A negative result
    // means there is no terminal for the sysop, and the visit goes on without a console.
    mp::AfterFirstScreen(t, [settled](mp::Terminal& t) {
      int sysop = mp::OpenSysopTerminal(settled);
      if (sysop >= 0) mp::AttachConsole(t, sysop);
    });
  }
  v.dataPath = dataPath;
  v.lineText = settled.text;
  // Only telnet and web callers come with a HostCaller. For them a name needs a password and new
  // names are counted per network. A door server passes none, since the board has already logged
  // its caller in, and a BBS visit passes none either.
  if (host) {
    v.peer = host->peer;
    v.namesNeedPassword = true;
    v.callerNetwork = host->network;
    v.newNamesPerHour = host->newNamesPerHour;
  }
  // A listener's visit offers the sysop its console through a node's socket (--nodes, --watch).
  if (!nodeFrom.empty()) mp::OpenNodeDoor(t, mp::NodesFolder(dataPath), nodeFrom);
  mp::RandomSource rng;
  // The visit gets v with the caller's details and leaves the player's name and balances in it for
  // the report below. The name stays empty when no player was settled, and then no balance is
  // reported.
  mp::VisitEnding ending = mp::RunVisit(t, v, rng, line, settings);
  // A host's log line gains the caller's balances (nothing is sent under a BBS).
  if (!v.playerName.empty())
    mp::ReportVisit("balance " + std::to_string(v.openingCash) + " -> " +
                    std::to_string(v.playerCash));
  mp::FinishConsole(t);
  mp::RestoreAllTtys();
  return ending;
}

// A command line the door cannot use: the message on standard error (standard output is the
// scores' and the listener's log's alone, so a cron job's JSON never holds an error), status 2.
int Usage(const char* message, const std::string& what) {
  // The message is the format itself, so it must be the program's own text with one %s at most.
  // Whatever the sysop typed belongs in what, where a percent sign does no harm.
  std::fprintf(stderr, message, what.c_str());
  std::fputs(" (see --help)\n", stderr);
  return 2;
}

// Each caller of the listener gets the visit a BBS would start on its socket: the line is that
// descriptor with telnet on, the port digit 1, no drop file (the name is asked), no console.
int ListenForCallers(const Options& o, const mp::Settings& settings, const std::string& dataPath) {
  mp::ListenerOptions lo;
  // The address is checked here, not while the options are read, so that the message can show an
  // example fitting the kind of listener.
  if (!mp::ParseListenAddress(o.listen, lo.address)) {
    return Usage(
        o.web      ? "moonpurse: bad --listen-web address '%s' (e.g. 127.0.0.1:8080 or [::1]:8080)"
        : o.rlogin ? "moonpurse: bad --listen-rlogin address '%s' (e.g. 0.0.0.0:5130 or [::]:5130)"
                   : "moonpurse: bad --listen address '%s' (e.g. 127.0.0.1:2323 or [::1]:2323)",
        o.listen);
  }
  // For each limit the command line comes first and the settings file second. The defaults held in
  // Options are not used here, because a value counts only when its flag is set.
  lo.maxCallers = o.maxCallersGiven ? o.maxCallers : settings.listen.maxCallers;
  lo.maxPerAddress = o.maxPerAddressGiven ? o.maxPerAddress : settings.listen.maxPerAddress;
  // Every caller of a board comes from the board's address: a listed board is held to the
  // listener's whole limit only, unless told otherwise on the command line.
  if (o.rlogin && !o.maxPerAddressGiven) lo.maxPerAddress = 0;
  lo.backlog = o.backlogGiven ? o.backlog : settings.listen.backlog;
  lo.logPath = o.listenLog;
  lo.v4Prefix = o.v4PrefixGiven ? o.v4Prefix : settings.listen.ipv4Prefix;
  lo.v6Prefix = o.v6PrefixGiven ? o.v6Prefix : settings.listen.ipv6Prefix;
  // A browser's caller comes on its WebSocket, without telnet, on a modern terminal; a raw socket
  // reaches the caller's own terminal, whatever it is: it is asked, unless told.
  mp::LineChoice base;
  // This choice is the pattern for telnet and web callers. Each caller gets a copy with its own
  // descriptor, so nothing set for one caller reaches the next. The RLogin branch builds its
  // choice from scratch.
  base.kind = mp::LineChoice::Kind::Fd;
  base.telnet = !o.web;
  base.profile = o.web            ? mp::TerminalProfile::Modern
                 : o.profileGiven ? o.choice.profile
                                  : mp::TerminalProfile::Auto;
  const int perHour = o.newNamesGiven ? o.newNamesPerHour : settings.listen.newNamesPerHour;
  // The listener learns how the visit ended from the child's exit status. The activity log's
  // "from": a telnet caller's address; "web" for a browser's (whose address is often a proxy's).
  auto play = [&settings, &dataPath, perHour](const mp::LineChoice& choice,
                                              const std::string& network) {
    // sockaddr_storage has room for an IPv4 or an IPv6 address. The lookup can fail, for instance
    // when the caller has already hung up, and the visit then goes by the name "listener".
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    const bool known = ::getpeername(choice.fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0;
    const HostCaller host{network, perHour,
                          choice.webSocket ? "web"
                          : known          ? mp::HostText(peer)
                                           : "listener"};
    // The caller's name for the log is passed a second time as nodeFrom. That text not being empty
    // is what makes RunDoor open a node for --nodes and --watch.
    return mp::EndingExitStatus(
        RunDoor(choice, {"1"}, false, settings, dataPath, &host, {}, host.peer));
  };
  // play is captured by reference, and play itself refers to the settings and the data path. That
  // holds because the listener runs inside this function, while all of them are alive.
  auto visit = [base, &play](int fd, const std::string& network) {
    mp::LineChoice choice = base;
    choice.fd = fd;
    return play(choice, network);
  };
  if (o.rlogin) {
    // The board's caller: the line is the socket behind the RLogin layer, the profile the one its
    // terminal type asks for (unless told), the name and the purses the board's.
    const mp::LineChoice told = o.choice;
    const bool profileGiven = o.profileGiven;
    return mp::RunRloginHost(
        lo, o.boards, [&, told, profileGiven](int fd, const mp::RloginCaller& caller) {
          mp::LineChoice choice;
          // Starting from a new choice and not from base leaves telnet at its default, and the
          // profile can follow each caller's own terminal type.
          choice.kind = mp::LineChoice::Kind::Fd;
          choice.fd = fd;
          choice.rlogin = true;
          choice.arrived = caller.arrived;
          choice.text =
              "rlogin " + caller.board;  // the line, as the status line and system log name it
          choice.profile = profileGiven ? told.profile : mp::RloginProfile(caller.terminal);
          mp::VisitState v;
          // The name and the board travel in the visit's state, and no HostCaller goes along, so
          // RunDoor asks for no password and sets no limit on new names.
          v.givenName = caller.name;
          v.board = caller.board;
          // The node is labelled with the board's tag, a blank and the caller's peer text, so
          // --nodes can tell the callers of several boards apart.
          return mp::EndingExitStatus(RunDoor(choice, {"1"}, false, settings, dataPath, nullptr,
                                              std::move(v), caller.board + " " + caller.peer));
        });
  }
  if (!o.web) return mp::RunListener(lo, visit);
  // The pages whose scripts may open a visit besides the door's own: the settings' and the options'.
  std::vector<std::string> origins = o.webOrigins;
  const std::string& fromSettings = settings.listen.webOrigins;
  // Each turn takes the text up to the next blank. For "a b" it takes 0 to 1, then 2 to 3, where
  // min turns "not found" into the end of the text, and at becomes 4, which ends the loop. Two
  // blanks in a row give an empty piece, which is skipped.
  for (size_t at = 0; at < fromSettings.size();) {
    const size_t end = std::min(fromSettings.find(' ', at), fromSettings.size());
    if (end > at) origins.push_back(fromSettings.substr(at, end - at));
    at = end + 1;
  }
  return mp::RunWebHost(lo, origins,
                        [base, &play](int fd, const std::string& network, const std::string& answer,
                                      const std::string& arrived) {
                          // The web caller gets the pattern plus its own descriptor. The webSocket
                          // mark also makes play name the caller "web" in the log in place of an
                          // address.
                          mp::LineChoice choice = base;
                          choice.fd = fd;
                          choice.webSocket = true;
                          choice.answer = answer;
                          choice.arrived = arrived;
                          return play(choice, network);
                        });
}

// The scores of the data directory on standard output; 1 when a file cannot be read.
int PrintScores(const Options& o, const std::string& dataPath, const mp::Settings& settings) {
  // The whole output is built before any of it is written, so when reading fails standard output
  // stays empty and a script gets the status alone.
  std::string out;
  bool torn = false;
  mp::HandLockWaiter(&mp::NoLineWatch());  // a lock another node holds is waited for
  try {
    // A hosted board keeps its files in a folder named by its tag. The data path already ends in a
    // slash, so the tag and one more slash complete it.
    mp::ScoresSnapshot s = mp::ReadScores(o.board.empty() ? dataPath : dataPath + o.board + "/",
                                          mp::SystemClock(), settings.games.jackpotStart);
    torn = s.torn;
    switch (o.scoresForm) {
      case Options::ScoresForm::Text: out = mp::ScoresText(s); break;
      case Options::ScoresForm::Json: out = mp::ScoresJson(s); break;
      case Options::ScoresForm::Ansi: out = mp::TopTenScreenBytes(s); break;
    }
  } catch (const mp::RunError& e) {
    std::fprintf(stderr, "moonpurse: cannot read the scores (error code %d)\n", e.code);
    return 1;
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  // fwrite may only fill the buffer; a full disk or a closed pipe can show up as late as the
  // flush, so its result decides the status.
  if (std::fflush(stdout) != 0) return 1;
  return torn ? 3 : 0;  // 3: the billionaire list was being written at every read, and is left out
}

// The boards of the settings file's [rlogin] section (blank-separated TAG=ADDRESS[/PREFIX]), for a
// door server started without --rlogin-board (which, given, lists the boards instead).
std::optional<int> BoardsFromSettings(const mp::Settings& settings,
                                      std::vector<mp::RloginBoard>& boards) {
  // The stream splits at any white space and gives no entry for an empty setting. The list then
  // stays empty, and main refuses to start the door server.
  std::istringstream entries(settings.rlogin.boards);
  for (std::string entry; entries >> entry;) {
    std::string why;
    std::optional<mp::RloginBoard> b = mp::ParseRloginBoard(entry, why);
    if (!b) {
      std::printf("moonpurse: %s [rlogin] boards: bad entry '%s': %s\n", settings.path.c_str(),
                  entry.c_str(), why.c_str());
      return 2;
    }
    // The tag names the folder with a board's purses, so two entries with one tag would share it.
    // Only the tags are compared; two boards with the same address pass this check.
    for (const mp::RloginBoard& other : boards) {
      if (other.tag == b->tag) {
        std::printf("moonpurse: %s [rlogin] boards: the tag %s is listed twice\n",
                    settings.path.c_str(), b->tag.c_str());
        return 2;
      }
    }
    boards.push_back(*b);
  }
  return std::nullopt;
}

// The sysop's --forget-password NAME: 0 when the name's password is cleared, 1 when the name has
// none on record or the file cannot be changed.
int ForgetPassword(const Options& o, const std::string& dataPath) {
  // The name is brought into its normal form first; both the search and the messages use that
  // form, so the sysop sees what was looked for.
  const std::string name = mp::NormaliseName(o.forgetPassword);
  mp::HandLockWaiter(&mp::NoLineWatch());  // a lock another node holds is waited for
  try {
    if (!mp::ForgetPassword(dataPath, name)) {
      std::printf("moonpurse: no player named '%s'\n", name.c_str());
      return 1;
    }
  } catch (const mp::RunError& e) {
    std::printf("moonpurse: cannot change the players file (error code %d)\n", e.code);
    return 1;
  }
  std::printf("moonpurse: %s chooses a new password at the next visit\n", name.c_str());
  return 0;
}

// What one option does: nothing more to say (nullopt), or the status the program ends with now.
// `given` is the argument as the sysop wrote it, `value` the option's value (empty for a flag).
using OptionStep = std::optional<int> (*)(Options& o, const std::string& given,
                                          const std::string& value);

struct OptionRow {
  const char* name;
  const char* alias;  // a short form, or nullptr
  // This field also decides how the option is read: ReadOptions takes a value when it is set and
  // none when it is null.
  const char* needs;  // what its value looks like, for "needs ..."; nullptr for a flag
  // The steps are lambdas without captures, so they turn into plain function pointers and the
  // whole table can be constexpr.
  OptionStep step;
};

// A count of callers for --max-callers / --max-per-address.
std::optional<int> TakeCount(const char* name, const std::string& value, int& count, bool& given) {
  const std::optional<int> n = ParseCount(value);
  // Only the option's name is put into the message here; the %s is left for Usage to fill. The
  // joined string lives until Usage has returned, so its c_str stays valid for the call.
  if (!n) return Usage((std::string("moonpurse: bad ") + name + " value '%s'").c_str(), value);
  // The caller's number and flag change only after the value has passed. When an option is
  // repeated, the last value stands.
  count = *n;
  given = true;
  return std::nullopt;
}

enum class Host { Telnet, Web, Rlogin };

std::optional<int> TakeListen(Options& o, const std::string& given, const std::string& value,
                              Host host) {
  // ReadOptions has already refused a missing argument. An empty one can still arrive, from
  // "--listen=" or from a quoted empty word.
  if (value.empty()) return Usage("moonpurse: %s needs ADDR:PORT", given);
  // The three listener options share this one field, so --listen together with --listen-web is
  // refused just like --listen given twice.
  if (!o.listen.empty()) return Usage("moonpurse: %s: one listening address only", given);
  o.listen = value;
  o.web = host == Host::Web;
  o.rlogin = host == Host::Rlogin;
  return std::nullopt;
}

// One of the league's commands (only one a run); the key file's name for --league-keygen.
std::optional<int> TakeLeagueCommand(Options& o, const std::string& given,
                                     Options::LeagueCommand command, const std::string& keyFile) {
  if (o.leagueCommand != Options::LeagueCommand::None)
    return Usage("moonpurse: %s: one league command at a time", given);
  // The empty name is refused for --league-keygen alone; the other two commands pass an empty one
  // because they have no file to name.
  if (command == Options::LeagueCommand::Keygen && keyFile.empty())
    return Usage("moonpurse: %s needs the key file's name", given);
  o.leagueCommand = command;
  o.keyFile = keyFile;
  return std::nullopt;
}

// A prefix length of --ipv4-prefix (0-32) or --ipv6-prefix (0-128).
std::optional<int> TakePrefix(const char* name, const std::string& value, int most, int& bits,
                              bool& given) {
  char* end = nullptr;
  const long n = std::strtol(value.c_str(), &end, 10);
  // 0 is allowed here, unlike in ParseCount, and puts every address of that family into one
  // network. With 24 for IPv4, addresses that share their first three numbers count as one
  // network.
  if (value.empty() || *end || n < 0 || n > most)
    return Usage((std::string("moonpurse: bad ") + name + " value '%s'").c_str(), value);
  bits = static_cast<int>(n);
  given = true;
  return std::nullopt;
}

// One of the score upkeep commands; only one per run.
std::optional<int> TakeUpkeep(Options& o, const std::string& given, const std::string& value,
                              Options::Upkeep what) {
  if (o.upkeep != Options::Upkeep::None)
    return Usage("moonpurse: %s: one upkeep command at a time", given);
  o.upkeep = what;
  // For --rename this holds OLD alone. NEW is left among the door's own arguments, where main
  // counts it and RunUpkeep reads it.
  o.upkeepName = value;
  return std::nullopt;
}

// The door's options; a flag is matched exactly, an option with a value also as "--name=value".
constexpr OptionRow kOptions[] = {
    {"--help", "-h", nullptr,
     [](Options&, const std::string&, const std::string&) -> std::optional<int> {
       // The step ends the program while the options are still being read, so nothing after --help
       // is looked at and no settings file is needed.
       std::fputs(kUsage, stdout);
       return 0;
     }},
    {"--version", "-V", nullptr,
     [](Options&, const std::string&, const std::string&) -> std::optional<int> {
       std::printf("moonpurse %s\n", MOONPURSE_VERSION);
       return 0;
     }},
    {"--nodes", nullptr, nullptr,
     [](Options& o, const std::string&, const std::string&) -> std::optional<int> {
       o.listNodes = true;
       return std::nullopt;
     }},
    {"--watch", nullptr, "a NODE number",
     [](Options& o, const std::string&, const std::string& value) -> std::optional<int> {
       const std::optional<int> n = ParseCount(value);
       if (!n) return Usage("moonpurse: bad --watch node '%s'", value);
       o.watchNode = *n;
       return std::nullopt;
     }},
    {"--scores", nullptr, nullptr,
     [](Options& o, const std::string&, const std::string&) -> std::optional<int> {
       o.scores = true;
       return std::nullopt;
     }},
    {"--json", nullptr, nullptr,
     [](Options& o, const std::string& given, const std::string&) -> std::optional<int> {
       // The test looks at the flag and not at the form, so giving --json twice is refused as
       // well.
       if (o.scoresFormGiven)
         return Usage("moonpurse: %s and the other form cannot both be given", given);
       o.scoresForm = Options::ScoresForm::Json;
       o.scoresFormGiven = true;
       return std::nullopt;
     }},
    {"--ansi", nullptr, nullptr,
     [](Options& o, const std::string& given, const std::string&) -> std::optional<int> {
       if (o.scoresFormGiven)
         return Usage("moonpurse: %s and the other form cannot both be given", given);
       o.scoresForm = Options::ScoresForm::Ansi;
       o.scoresFormGiven = true;
       return std::nullopt;
     }},
    {"--settings", nullptr, nullptr,
     [](Options& o, const std::string&, const std::string&) -> std::optional<int> {
       // The step only notes the wish. main prints after all options are read and the settings are
       // loaded, so a --data that follows still counts.
       o.printSettings = true;
       return std::nullopt;
     }},
    {"--players", nullptr, nullptr,
     [](Options& o, const std::string& given, const std::string& value) {
       return TakeUpkeep(o, given, value, Options::Upkeep::Players);
     }},
    {"--remove", nullptr, "a player's NAME",
     [](Options& o, const std::string& given, const std::string& value) {
       return TakeUpkeep(o, given, value, Options::Upkeep::Remove);
     }},
    {"--rename", nullptr, "OLD NEW",
     [](Options& o, const std::string& given, const std::string& value) {
       return TakeUpkeep(o, given, value, Options::Upkeep::Rename);
     }},
    {"--new-season", nullptr, nullptr,
     [](Options& o, const std::string& given, const std::string& value) {
       return TakeUpkeep(o, given, value, Options::Upkeep::NewSeason);
     }},
    {"--keep-billionaires", nullptr, nullptr,
     [](Options& o, const std::string&, const std::string&) -> std::optional<int> {
       o.keepBillionaires = true;
       return std::nullopt;
     }},
    {"--data", nullptr, "a directory",
     [](Options& o, const std::string& given, const std::string& value) -> std::optional<int> {
       if (value.empty()) return Usage("moonpurse: %s needs a directory", given);
       o.dataDir = value;
       return std::nullopt;
     }},
    {"--telnet", nullptr, nullptr,
     [](Options& o, const std::string&, const std::string&) -> std::optional<int> {
       o.choice.telnet = true;
       return std::nullopt;
     }},
    {"--utf8", nullptr, nullptr,
     [](Options& o, const std::string&, const std::string&) -> std::optional<int> {
       // --utf8 and --terminal write the same two fields, and the one that comes last on the
       // command line wins.
       o.choice.profile = mp::TerminalProfile::Modern;
       o.profileGiven = true;
       return std::nullopt;
     }},
    {"--terminal", nullptr, "a value (bbs, modern or auto)",
     [](Options& o, const std::string&, const std::string& value) -> std::optional<int> {
       if (!ParseProfile(value, o.choice.profile))
         return Usage("moonpurse: bad --terminal value '%s'", value);
       o.profileGiven = true;
       return std::nullopt;
     }},
    {"--line", nullptr, "a value (stdio, fd:N, a device or connect:HOST:PORT)",
     [](Options& o, const std::string&, const std::string& value) -> std::optional<int> {
       // ParseLine works on the shared choice and leaves its telnet and profile members alone, so
       // what --telnet or --terminal set earlier is kept.
       if (!ParseLine(value, o.choice)) return Usage("moonpurse: bad --line value '%s'", value);
       o.lineGiven = true;
       return std::nullopt;
     }},
    {"--listen", nullptr, "ADDR:PORT",
     [](Options& o, const std::string& given, const std::string& value) {
       return TakeListen(o, given, value, Host::Telnet);
     }},
    {"--listen-web", nullptr, "ADDR:PORT",
     [](Options& o, const std::string& given, const std::string& value) {
       return TakeListen(o, given, value, Host::Web);
     }},
    {"--listen-rlogin", nullptr, "ADDR:PORT",
     [](Options& o, const std::string& given, const std::string& value) {
       return TakeListen(o, given, value, Host::Rlogin);
     }},
    {"--rlogin-board", nullptr, "TAG=ADDRESS[/PREFIX]",
     [](Options& o, const std::string&, const std::string& value) -> std::optional<int> {
       std::string why;
       std::optional<mp::RloginBoard> b = mp::ParseRloginBoard(value, why);
       if (!b) return Usage("moonpurse: bad --rlogin-board %s", "'" + value + "': " + why);
       // Same rule as for the settings file's list: a tag stands for one folder of purses, so it
       // may appear once.
       for (const mp::RloginBoard& other : o.boards)
         if (other.tag == b->tag)
           return Usage("moonpurse: --rlogin-board: the tag %s is listed twice", b->tag);
       o.boards.push_back(*b);
       return std::nullopt;
     }},
    {"--board", nullptr, "a TAG",
     [](Options& o, const std::string&, const std::string& value) -> std::optional<int> {
       std::optional<std::string> tag = mp::BoardTag(value);
       if (!tag) return Usage("moonpurse: bad --board tag '%s' (1-8 letters and digits)", value);
       // The tag becomes part of a path in PrintScores, so the form BoardTag returned is stored,
       // not the text as typed.
       o.board = *tag;
       return std::nullopt;
     }},
    {"--max-callers", nullptr, "a number",
     [](Options& o, const std::string&, const std::string& value) {
       // This option and --max-per-address do not set hostOnlyGiven; main tests their own flags
       // and names each one in its message.
       return TakeCount("--max-callers", value, o.maxCallers, o.maxCallersGiven);
     }},
    {"--max-per-address", nullptr, "a number",
     [](Options& o, const std::string&, const std::string& value) {
       return TakeCount("--max-per-address", value, o.maxPerAddress, o.maxPerAddressGiven);
     }},
    {"--league", nullptr, nullptr,
     [](Options& o, const std::string&, const std::string&) -> std::optional<int> {
       o.league = true;
       return std::nullopt;
     }},
    {"--league-keygen", nullptr, "the key file's name",
     [](Options& o, const std::string& given, const std::string& value) {
       return TakeLeagueCommand(o, given, Options::LeagueCommand::Keygen, value);
     }},
    {"--league-send", nullptr, nullptr,
     [](Options& o, const std::string& given, const std::string&) {
       return TakeLeagueCommand(o, given, Options::LeagueCommand::Send, "");
     }},
    {"--league-toss", nullptr, nullptr,
     [](Options& o, const std::string& given, const std::string&) {
       return TakeLeagueCommand(o, given, Options::LeagueCommand::Toss, "");
     }},
    {"--new-names-per-hour", nullptr, "a number",
     [](Options& o, const std::string&, const std::string& value) {
       // The mark lets main refuse the option when no listener runs, and also beside --scores or
       // --forget-password, where it would have no effect. Any new option meant just for listeners
       // should set it too.
       o.hostOnlyGiven = true;
       return TakeCount("--new-names-per-hour", value, o.newNamesPerHour, o.newNamesGiven);
     }},
    {"--backlog", nullptr, "a number",
     [](Options& o, const std::string&, const std::string& value) {
       o.hostOnlyGiven = true;
       return TakeCount("--backlog", value, o.backlog, o.backlogGiven);
     }},
    {"--ipv4-prefix", nullptr, "a prefix length (0-32)",
     [](Options& o, const std::string&, const std::string& value) {
       o.hostOnlyGiven = true;
       return TakePrefix("--ipv4-prefix", value, 32, o.v4Prefix, o.v4PrefixGiven);
     }},
    {"--ipv6-prefix", nullptr, "a prefix length (0-128)",
     [](Options& o, const std::string&, const std::string& value) {
       o.hostOnlyGiven = true;
       return TakePrefix("--ipv6-prefix", value, 128, o.v6Prefix, o.v6PrefixGiven);
     }},
    {"--listen-log", nullptr, "a FILE",
     [](Options& o, const std::string&, const std::string& value) -> std::optional<int> {
       o.listenLog = value;
       o.hostOnlyGiven = true;
       return std::nullopt;
     }},
    {"--web-origin", nullptr, "a URL (scheme://host[:port])",
     [](Options& o, const std::string&, const std::string& value) -> std::optional<int> {
       // rfind with position 0 tests whether the text starts that way. Only the scheme is checked
       // here, and the rest of the URL is stored as given.
       if (value.rfind("http://", 0) != 0 && value.rfind("https://", 0) != 0)
         return Usage("moonpurse: bad --web-origin value '%s' (e.g. https://bbs.example.org)",
                      value);
       o.webOrigins.push_back(value);
       o.hostOnlyGiven = true;
       return std::nullopt;
     }},
    {"--forget-password", nullptr, "a player's NAME",
     [](Options& o, const std::string&, const std::string& value) -> std::optional<int> {
       o.forgetPassword = value;
       // A flag of its own, because the name may be empty: "--forget-password=" must still count
       // as the command and not fall through to a visit.
       o.forgetGiven = true;
       return std::nullopt;
     }},
};

// The options before the door's own arguments, row by row of kOptions; `i` is left on the first
// argument that is not an option. A status when the program ends at once.
std::optional<int> ReadOptions(int argc, char** argv, int& i, Options& o) {
  for (; i < argc; ++i) {
    const std::string a = argv[i];
    // "--" is stepped over and ends the options, so a drop file whose name starts with two dashes
    // can still be given after it.
    if (a == "--") {
      ++i;
      break;
    }
    const OptionRow* row = nullptr;
    std::string value;
    for (const OptionRow& r : kOptions) {
      if (a == r.name || (r.alias && a == r.alias)) {
        row = &r;
        if (r.needs) {
          // The next argument is taken as the value whatever it looks like: "--data --scores"
          // makes "--scores" the directory. Only the end of the command line counts as a missing
          // value.
          if (i + 1 >= argc)
            return Usage((std::string("moonpurse: %s needs ") + r.needs).c_str(), a);
          value = argv[++i];
        }
        break;
      }
      // The equals sign is part of the prefix, so "--listen-web=X" cannot match the row of
      // "--listen". Later equals signs stay in the value, as a board's TAG=ADDRESS needs.
      const std::string prefix = std::string(r.name) + "=";
      // A flag does not take this form: "--json=x" matches no row and is reported as an unknown
      // option.
      if (r.needs && a.rfind(prefix, 0) == 0) {
        row = &r;
        value = a.substr(prefix.size());
        break;
      }
    }
    if (row) {
      if (std::optional<int> status = row->step(o, a, value)) return status;
    } else if (a.rfind("--", 0) == 0) {
      return Usage("moonpurse: unknown option '%s'", a);
    } else {
      // A word without two leading dashes ends the options, and i stays on it. That covers the
      // drop file, the port digit and an unknown short form such as "-x", which main then treats
      // as an argument of the door.
      break;
    }
  }
  return std::nullopt;
}

// The upkeep command's run: 0 when done, 1 for an unknown player, a name taken or a file that
// cannot be read or written (nothing is then changed).
int RunUpkeep(const Options& o, const std::vector<std::string>& args, const std::string& dataPath) {
  using U = Options::Upkeep;
  const std::string name = mp::UpkeepName(o.upkeepName);
  try {
    switch (o.upkeep) {
      case U::Players: {
        // The list is complete before the first byte is written, so a read error reaches the
        // handler below with nothing printed.
        const std::string text = mp::PlayersText(dataPath);
        std::fwrite(text.data(), 1, text.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
      }
      case U::NewSeason: {
        const std::string archive =
            mp::StartNewSeason(dataPath, mp::SystemClock(), o.keepBillionaires);
        std::printf("moonpurse: the past season is in %s%s\n", archive.c_str(),
                    o.keepBillionaires ? "; the billionaire list stays" : "");
        return 0;
      }
      case U::Remove:
      case U::Rename: {
        // Both commands share this branch because they return the same kind of result. args[0]
        // exists for a rename, since main has checked that exactly one argument is left.
        const bool rename = o.upkeep == U::Rename;
        const mp::UpkeepResult r = rename ? mp::RenamePlayer(dataPath, o.upkeepName, args[0])
                                          : mp::RemovePlayer(dataPath, o.upkeepName);
        const std::string to = rename ? mp::UpkeepName(args[0]) : "";
        switch (r) {
          case mp::UpkeepResult::Done:
            if (rename)
              std::printf("moonpurse: %s is now %s\n", name.c_str(), to.c_str());
            else
              std::printf("moonpurse: %s removed\n", name.c_str());
            return 0;
          case mp::UpkeepResult::NoSuchPlayer:
            std::printf("moonpurse: no player named %s in %sSCORES.DAT\n", name.c_str(),
                        dataPath.c_str());
            return 1;
          case mp::UpkeepResult::NameTaken:
            std::printf(
                "moonpurse: %s cannot be renamed to '%s': that name is taken (nothing changed)\n",
                name.c_str(), to.c_str());
            return 1;
        }
        // Reached only by a result without a case above; it counts as a failure.
        return 1;
      }
      case U::None: break;
    }
  } catch (const mp::RunError& e) {
    std::printf("moonpurse: the scores cannot be changed (error code %d); nothing changed\n",
                e.code);
    return 1;
  }
  return 0;
}

// The data directory with its trailing "/": --data's (made absolute), or the program's own.
std::optional<std::string> DataPath(const Options& o) {
  // Without --data the program's own path decides the directory. The other way can give nullopt,
  // which main reports as not being a directory.
  if (o.dataDir.empty()) return mp::DataPathOf(mp::GetProgramPath());
  return mp::DirectoryPath(o.dataDir);
}

}  // namespace

// Each run does one job. The options are read, the data directory and the settings are settled,
// and then the jobs are tried in a fixed order: nodes, settings, upkeep, password, league, scores,
// listener and last the plain visit. A branch that applies returns, so the checks further down can
// rely on the earlier jobs not being asked for.
int main(int argc, char** argv) {
  Options o;
  std::vector<std::string> args;
  int i = 1;
  if (std::optional<int> status = ReadOptions(argc, argv, i, o)) return *status;
  // What is left is the drop file and port of a visit, or the NEW of a rename. The other jobs
  // refuse any argument found here.
  for (; i < argc; ++i) args.emplace_back(argv[i]);

  const std::optional<std::string> dataPath = DataPath(o);
  if (!dataPath) return Usage("moonpurse: --data %s is not a directory", o.dataDir);
  // The sysop's settings, before anything else: a file the door cannot use stops it here.
  mp::Settings settings;
  // The settings are loaded for every job that gets this far, so a bad file stops --players or
  // --nodes just as it stops a visit.
  if (std::optional<std::string> problem = mp::LoadSettings(*dataPath, settings)) {
    std::printf("moonpurse: %s\n", problem->c_str());
    return 2;
  }
  if (o.listNodes || o.watchNode) {
    if (o.scores || o.lineGiven || !o.listen.empty() || !args.empty() || o.printSettings ||
        (o.listNodes && o.watchNode))
      return Usage("moonpurse: %s takes no other option but --data",
                   o.listNodes ? "--nodes" : "--watch");
    // The checks above have ruled out both options together, so one of the two is set here, and
    // its result is the program's status.
    return o.listNodes ? mp::ListNodes(*dataPath) : mp::WatchNode(*dataPath, o.watchNode);
  }
  if (o.printSettings) {
    if (o.scores || o.lineGiven || !o.listen.empty() || !args.empty())
      return Usage("moonpurse: %s takes no other option but --data", "--settings");
    const std::string text = mp::SettingsText(settings);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  // Tested before the upkeep branch, so the option is refused beside another upkeep command as
  // well as without one.
  if (o.keepBillionaires && o.upkeep != Options::Upkeep::NewSeason)
    return Usage("moonpurse: %s goes with --new-season", "--keep-billionaires");
  if (o.upkeep != Options::Upkeep::None) {
    // NEW is the one argument an upkeep command may leave over. "--rename OLD" alone gives 0 where
    // 1 is needed, and "--remove NAME more" gives 1 where 0 is needed; both end in the usage
    // message.
    const size_t positional = o.upkeep == Options::Upkeep::Rename ? 1 : 0;
    if (o.scores || o.lineGiven || !o.listen.empty() || args.size() != positional)
      return Usage(o.upkeep == Options::Upkeep::Rename
                       ? "moonpurse: %s takes OLD NEW and no other option but --data"
                       : "moonpurse: %s takes no other option but --data",
                   "the upkeep command");
    return RunUpkeep(o, args, *dataPath);
  }
  if (o.forgetGiven) {
    // The limits for listeners are refused here too, because the tests for a missing listener come
    // further down and would not be reached.
    if (o.scores || o.lineGiven || !o.listen.empty() || o.maxCallersGiven || o.maxPerAddressGiven ||
        o.hostOnlyGiven || !args.empty())
      return Usage("moonpurse: %s takes no other option but --data", "--forget-password");
    return ForgetPassword(o, *dataPath);
  }
  // From here to the scores branch come the options that only qualify another one. Each is refused
  // without its partner, since it would otherwise be ignored and an ordinary visit started.
  if (o.scoresFormGiven && !o.scores)
    return Usage("moonpurse: %s goes with --scores", "--json/--ansi");
  if (!o.board.empty() && !o.scores) return Usage("moonpurse: %s goes with --scores", "--board");
  if (!o.boards.empty() && !o.rlogin)
    return Usage("moonpurse: %s goes with --listen-rlogin", "--rlogin-board");
  if (o.league && !o.scores) return Usage("moonpurse: %s goes with --scores", "--league");
  if (o.league && !o.board.empty())
    return Usage("moonpurse: %s is the league of this data directory: no --board", "--league");
  if (o.leagueCommand != Options::LeagueCommand::None) {
    if (o.scores || o.lineGiven || !o.listen.empty() || o.maxCallersGiven || o.maxPerAddressGiven ||
        !args.empty())
      return Usage("moonpurse: %s takes no other option, drop file or port", "a league command");
    // The enclosing test rules out None; its case is there so that the switch names each value of
    // the enum.
    switch (o.leagueCommand) {
      case Options::LeagueCommand::Keygen:
        return mp::RunLeagueKeygen(settings, *dataPath, o.keyFile);
      case Options::LeagueCommand::Send:
        return mp::RunLeagueSend(settings, *dataPath, mp::SystemClock());
      case Options::LeagueCommand::Toss:
        return mp::RunLeagueToss(settings, *dataPath, mp::SystemClock());
      case Options::LeagueCommand::None: break;
    }
  }
  if (o.scores) {
    if (o.lineGiven || !o.listen.empty() || o.maxCallersGiven || o.maxPerAddressGiven ||
        o.hostOnlyGiven || !args.empty())
      return Usage("moonpurse: %s takes no --line, --listen, drop file or port", "--scores");
    if (o.league) {
      // The entries must stand in the order of Options::ScoresForm: --json is value 1 there and
      // picks the second entry. A form added to one list needs its place in the other.
      constexpr mp::LeagueScoresForm kForms[] = {
          mp::LeagueScoresForm::Text, mp::LeagueScoresForm::Json, mp::LeagueScoresForm::Ansi};
      return mp::PrintLeagueScores(settings, *dataPath, kForms[static_cast<int>(o.scoresForm)]);
    }
    return PrintScores(o, *dataPath, settings);
  }
  if (!o.listen.empty()) {
    const char* which = o.web ? "--listen-web" : o.rlogin ? "--listen-rlogin" : "--listen";
    if (o.lineGiven || !args.empty())
      return Usage("moonpurse: %s takes no --line, drop file or port", which);
    // The settings file's boards are read only when the command line names none, so the two lists
    // are not mixed. They go into the same field, and ListenForCallers need not know where they
    // came from.
    if (o.rlogin && o.boards.empty()) {
      if (std::optional<int> status = BoardsFromSettings(settings, o.boards)) return *status;
      if (o.boards.empty())
        return Usage(
            "moonpurse: %s needs at least one --rlogin-board TAG=ADDRESS (or [rlogin] boards)",
            which);
    }
    if (o.rlogin && o.choice.telnet)
      return Usage("moonpurse: %s takes no --telnet (RLogin is no telnet)", which);
    // A web caller gets the modern profile without telnet, so an option asking for something else
    // is refused and not quietly dropped.
    if (o.web && (o.choice.telnet || o.profileGiven))
      return Usage("moonpurse: %s takes no --telnet, --terminal or --utf8 (a browser is modern)",
                   which);
    // The directory is opened before the listener starts, so one that cannot be opened ends the
    // command at once and not at the first caller.
    if (!mp::OpenDataDirectory(*dataPath))
      return Usage("moonpurse: the data directory %s cannot be opened", *dataPath);
    return ListenForCallers(o, settings, *dataPath);
  }
  // No listener was asked for if control gets this far. A limit on callers would do nothing for a
  // single visit, so the sysop is told.
  if (o.maxCallersGiven) return Usage("moonpurse: %s goes with --listen", "--max-callers");
  if (o.maxPerAddressGiven) return Usage("moonpurse: %s goes with --listen", "--max-per-address");
  if (o.hostOnlyGiven)
    return Usage("moonpurse: %s goes with --listen",
                 "--new-names-per-hour/--backlog/--ipv4-prefix/--ipv6-prefix");
  // The port digit has to be the last argument; a word after it is quoted in the message, which
  // catches options typed behind the drop file.
  if (std::optional<std::string> rest = mp::AfterThePortDigit(args))
    return Usage("moonpurse: '%s' after the port digit (it comes last)", *rest);
  std::string why;
  // A line that cannot be reached is reported here with status 2, before RunDoor sets up signals
  // and the terminal. The reason comes back in why, and the text as typed stands before it.
  if (!mp::ReachLine(o.choice, why))
    return Usage("moonpurse: --line %s", o.choice.text + ": " + why);
  // The visit's data files are reached through the directory as it is now: a rename of the
  // directory meanwhile, or a new one at its name, cannot redirect a save.
  if (!mp::OpenDataDirectory(*dataPath))
    return Usage("moonpurse: the data directory %s cannot be opened", *dataPath);
  // This is the one call that asks for a console, since here the sysop may be sitting at the
  // machine. No host and no node label are passed, so the visit opens no node for --watch.
  RunDoor(o.choice, args, true, settings, *dataPath);
  return 0;  // a BBS expects 0 whatever the visit's ending
}
