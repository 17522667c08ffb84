// Runs the real door binary for end-to-end tests: the caller's line on a socketpair (the door sees
// it as --line fd:3) or on a cooked pty as its standard input/output (as a BBS starts it),
// optionally a pty as the door's own terminal (the sysop's console), in a data directory of its
// own so each test has its own SCORES.DAT and friends. Also the door as a telnet listener.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mp::test {

// A temporary directory holding a link to the door's binary and the shipped word lists; removed
// with everything in it when destroyed.
class DataDir {
 public:
  DataDir();
  ~DataDir();
  DataDir(const DataDir&) = delete;
  DataDir& operator=(const DataDir&) = delete;
  const std::string& path() const { return path_; }  // ends in "/"
  std::string binary() const { return path_ + "moonpurse"; }
  void Write(const std::string& name, const std::string& content) const;
  std::string Read(const std::string& name) const;  // "" when missing
  bool Exists(const std::string& name) const;
  // Names of the files in the directory (the binary and word lists included).
  std::vector<std::string> List() const;

 private:
  std::string path_;
};

struct DoorOptions {
  std::vector<std::string> args;  // the door's arguments after "--line fd:3"
  std::vector<std::pair<std::string, std::string>> env;
  bool console = false;        // a pty as the door's controlling terminal
  int consoleRows = 25;        // its size: 80 columns by this many rows
  bool callerOnStdio = false;  // the caller's socket on fds 0 and 1 instead of fd 3, no --line
  bool noLineOption = false;   // do not pass --line fd:3 (args given whole)
  // The caller on a pty in its default cooked mode as fds 0 and 1 and the door's controlling
  // terminal, as ENiGMA, Mystic and Synchronet's stdio doors start it; no --line is passed (args
  // given whole). Standard error is a pipe of its own (DoorProcess::errors).
  bool callerOnPty = false;
  std::string cwd;               // working directory; the data directory when empty
  size_t addressSpaceLimit = 0;  // RLIMIT_AS of the door in bytes; 0 for none
  // The door connects to a socket the harness listens on (--line connect:127.0.0.1:PORT before
  // args, as a BBS that listens for its doors starts it); that connection is the caller's line.
  bool callerConnects = false;
  // Run as an unprivileged user (nobody) when the tests run as root, so that file permissions
  // hold for the door; as the tests' own user otherwise.
  bool unprivileged = false;
  // Standard error a pipe of its own (DoorProcess::errors) instead of /dev/null or the console.
  bool captureErrors = false;
};

// The uid and gid the door runs as with DoorOptions::unprivileged; false when the tests do not
// run as root (the door then runs as the tests' user, whom permissions already bind).
bool UnprivilegedIds(uid_t& uid, gid_t& gid);

class DoorProcess {
 public:
  explicit DoorProcess(const DataDir& dir) : dir_(dir) {}
  ~DoorProcess();
  void Start(const DoorOptions& options = {});
  // Bytes from the caller / keys at the sysop's keyboard.
  void Send(std::string_view bytes);
  void SendConsole(std::string_view bytes);
  // The sysop's terminal changes its size to 80 x rows.
  void ResizeConsole(int rows);
  // Reads both outputs until done() holds or the time is up; false on time-out.
  bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000);
  // Waits until the caller has received needle (raw bytes) after byte offset `from`.
  bool WaitForText(std::string_view needle, int timeoutMs = 5000, size_t from = 0);
  bool WaitForConsole(std::string_view needle, int timeoutMs = 5000);
  // Hangs up the caller's side.
  void CloseLine();
  // The caller's end of file after what it has sent (a socket line): the door's side stays
  // readable for good, and the caller still reads what the door sends.
  void EndSending();
  // The exit status, or -1 when the door did not end in time (it is then killed).
  int WaitExit(int timeoutMs = 5000);
  pid_t pid() const { return pid_; }
  // The modes of the caller's pty as the door has set them (callerOnPty only); false without one.
  bool CallerTermios(termios& mode) const;
  termios callerModesAtStart{};  // the caller's pty as created, before the door ran (callerOnPty)

  std::string received;  // everything the caller got
  std::string console;   // everything written to the sysop's terminal
  std::string errors;    // everything written to standard error (callerOnPty or captureErrors)

 private:
  void Pump(int timeoutMs);
  const DataDir& dir_;
  pid_t pid_ = -1;
  int line_ = -1;
  int pty_ = -1;
  bool linePty_ = false;
  int lineSlave_ = -1;  // kept open here so that the pty's modes outlive the door
  int errors_ = -1;
  bool exited_ = false;
  int status_ = -1;
};

// A child process that holds a data file's lock (as a node in the middle of a save does) until it
// is killed; returns once the lock is held. HoldScoreLock holds SCORES.DAT's.
pid_t HoldLock(const std::string& file);
pid_t HoldScoreLock(const DataDir& dir);

// The door run to its end with its standard output and error captured (no caller's line, no
// terminal).
struct CommandResult {
  int status = -1;     // the exit status; -1 when it did not end in time (it was then killed)
  std::string output;  // standard output
  std::string errors;  // standard error: the program's messages
};
CommandResult RunDoorCommand(const DataDir& dir, const std::vector<std::string>& args,
                             const std::vector<std::pair<std::string, std::string>>& env = {},
                             int timeoutMs = 10000);

// The door started with --listen (or --listen-web) on 127.0.0.1 and a port the kernel picks, in a data directory.
class ListenerProcess {
 public:
  explicit ListenerProcess(const DataDir& dir) : dir_(dir) {}
  ~ListenerProcess();
  // Starts the door with "--listen 127.0.0.1:0" and extra options; false when it did not say
  // where it listens within the time.
  bool Start(const std::vector<std::string>& options = {},
             const std::vector<std::pair<std::string, std::string>>& env = {});
  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  std::string mode = "--listen";  // or "--listen-web"
  // The listener's own processes (zombies included): its children not yet reaped.
  std::vector<pid_t> Children() const;
  // Waits until the listener has exactly n children; false on time-out.
  bool WaitForChildren(size_t n, int timeoutMs = 10000) const;
  // SIGTERM, then the exit status (-1 when it did not end in time and was killed).
  int Stop(int timeoutMs = 10000);
  // Reads the listener's standard output until it holds n lines that contain needle.
  bool WaitForOutput(const std::string& needle, size_t n = 1, int timeoutMs = 10000);

  std::string output;  // what the listener wrote on standard output

 private:
  const DataDir& dir_;
  pid_t pid_ = -1;
  int out_ = -1;
  int port_ = 0;
  bool exited_ = false;
};

// Connects to 127.0.0.1:port from the loopback address `from` (any of 127.0.0.0/8); -1 on failure.
int ConnectLoopback(int port, const char* from = "127.0.0.1");
// A socket listening on 127.0.0.1 at a port the kernel picks, and that port (PortOf gives any
// socket's local port).
int ListenLoopback();
int PortOf(int fd);
// Accepts one connection within the time; -1 when none came.
int AcceptOnce(int listening, int timeoutMs);

}  // namespace mp::test
