// Runs the real door binary for end-to-end tests: the caller's line on a socketpair (the door sees
// it as --line fd:3), optionally a pty as the door's own terminal (the sysop's console), in a data
// directory of its own so each test has its own SCORES.DAT and friends.
#pragma once

#include <sys/types.h>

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
  bool console = false;       // a pty as the door's controlling terminal
  bool callerOnStdio = false; // the caller's socket on fds 0 and 1 instead of fd 3, no --line
  bool noLineOption = false;  // do not pass --line fd:3 (args given whole)
  std::string cwd;            // working directory; the data directory when empty
};

class DoorProcess {
 public:
  explicit DoorProcess(const DataDir& dir) : dir_(dir) {}
  ~DoorProcess();
  void Start(const DoorOptions& options = {});
  // Bytes from the caller / keys at the sysop's keyboard.
  void Send(std::string_view bytes);
  void SendConsole(std::string_view bytes);
  // Reads both outputs until done() holds or the time is up; false on time-out.
  bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000);
  // Waits until the caller has received needle (raw bytes) after byte offset `from`.
  bool WaitForText(std::string_view needle, int timeoutMs = 5000, size_t from = 0);
  bool WaitForConsole(std::string_view needle, int timeoutMs = 5000);
  // Hangs up the caller's side.
  void CloseLine();
  // The exit status, or -1 when the door did not end in time (it is then killed).
  int WaitExit(int timeoutMs = 5000);
  pid_t pid() const { return pid_; }

  std::string received;  // everything the caller got
  std::string console;   // everything written to the sysop's terminal

 private:
  void Pump(int timeoutMs);
  const DataDir& dir_;
  pid_t pid_ = -1;
  int line_ = -1;
  int pty_ = -1;
  bool exited_ = false;
  int status_ = -1;
};

}  // namespace mp::test
