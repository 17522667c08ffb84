// What a BBS sends first when it hands a caller to the door server over RLogin: a NUL, then the
// client user's name, the server user's name and the terminal type with its speed ("ansi/115200"),
// each ended by a NUL. It is read here as its bytes arrive, with bounds on each field, before
// there is a caller; what follows it is the caller's own input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "port/line_choice.h"

namespace mp {

constexpr size_t kRloginUserMax = 32;      // each user name, NUL apart
constexpr size_t kRloginTerminalMax = 64;  // the terminal type and speed
constexpr int64_t kRloginStartMs = 10000;  // for the whole start to arrive

struct RloginStart {
  std::string clientUser;  // the caller's name on the BBS (Synchronet sends the user's alias)
  std::string serverUser;  // the name asked for on this side (Synchronet: the user's real name)
  std::string terminal;    // "type/speed" as sent
};

enum class RloginStartState { NeedMore, Done, Bad };

class RloginStartReader {
 public:
  // Takes the bytes that arrived. NeedMore until the start is whole (Done) or cannot be one
  // (Bad); once decided, later bytes are kept as they are (rest()).
  RloginStartState Feed(std::string_view bytes);
  RloginStartState state() const { return state_; }
  const RloginStart& start() const { return start_; }
  // Why a start is Bad, for the listener's log line.
  const std::string& why() const { return why_; }
  // The bytes after the start: the caller's first keys, maybe a window-size message.
  const std::string& rest() const { return rest_; }

 private:
  RloginStartState Fail(std::string why);
  RloginStartState state_ = RloginStartState::NeedMore;
  int field_ = -1;  // -1: the opening NUL is awaited; 0-2: the field being read
  RloginStart start_;
  std::string why_;
  std::string rest_;
};

// The caller's name from a start: the client user's name, or the server user's when that is empty.
std::string RloginCallerName(const RloginStart& start);

// The terminal profile a start's terminal type asks for: "ansi-bbs", "ansi" and "pcansi" are a BBS
// terminal; "xterm..." and any type holding "utf" a modern one; any other is asked of the terminal.
// Letters in any case; the speed after "/" is not looked at.
TerminalProfile RloginProfile(std::string_view terminal);

}  // namespace mp
