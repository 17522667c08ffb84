// A real BBS from the kits packed beside the clone (../shared/bbs/NAME, or a folder an environment
// variable names) with the door installed in it: `run start DIR PORT DOOR` unpacks and starts it
// in a directory of its own on a free loopback port, `run stop DIR` stops it at the end, and the
// directory is removed. A caller logs on over telnet (NetCaller) and steps through the BBS's menus.
#pragma once

#include <functional>
#include <string>

#include "support/door_process.h"
#include "support/net_caller.h"

namespace mp::test {

// The kit's folder: the one envVar names, else ../shared/bbs/NAME beside the clone (or beside
// the folder of worktrees it is in); "" when there is none (the test is then skipped).
std::string BbsKitFolder(const std::string& name, const char* envVar);

// The output of a shell command (standard error included) and its exit status.
int Shell(const std::string& cmd, std::string& out);

class BbsKit {
 public:
  // Installs the BBS with the door binary of `door` as its door and starts it; prepare, when
  // given, changes the install (the kit's archive unpacked into root()) before it starts.
  BbsKit(const std::string& kitFolder, const DataDir& door,
         const std::function<void(const std::string& root)>& prepare = nullptr);
  ~BbsKit();
  BbsKit(const BbsKit&) = delete;
  BbsKit& operator=(const BbsKit&) = delete;
  bool started() const { return started_; }
  int port() const { return port_; }
  const std::string& root() const { return root_; }  // where the BBS is installed, ends in "/"
  std::string log;                                   // what `run start` said

 private:
  std::string kit_, root_;
  int port_ = 0;
  bool started_ = false;
};

// Waits for the text after `from`, then types; false (with what arrived) when it does not come.
// `from` moves past the text.
bool Step(NetCaller& c, const std::string& text, const std::string& keys, size_t& from,
          int timeoutMs = 15000);

// The text without its escape sequences (CSI sequences and two-byte ESC ones), for BBS prompts
// that colour their words one by one.
std::string WithoutEscapes(const std::string& raw);

// As Step, on what arrived without its escape sequences; `from` counts in that text.
bool PlainStep(NetCaller& c, const std::string& text, const std::string& keys, size_t& from,
               int timeoutMs = 15000);

// True once no door runs from the directory's binary (within the time).
bool NoDoorRunning(const DataDir& dir, int timeoutMs);

}  // namespace mp::test
