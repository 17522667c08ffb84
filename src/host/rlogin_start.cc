// The RLogin start's reader: one byte at a time, so that the pieces the bytes come in never matter.
#include "host/rlogin_start.h"

#include <array>

namespace mp {

namespace {

// Feed's field_ (0 to 2) indexes this table and the next, so their order must match the order in
// which Feed picks the string to fill.
constexpr std::array<const char*, 3> kFieldNames = {"client user", "server user", "terminal type"};
constexpr std::array<size_t, 3> kFieldMax = {kRloginUserMax, kRloginUserMax, kRloginTerminalMax};
constexpr std::array<std::string_view, 3> kBbsTerminals = {"ansi-bbs", "ansi", "pcansi"};

bool IsControl(unsigned char b) { return b < 32 || b == 127; }

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

// The Bad state sticks: a later Feed returns it before looking at any byte, so the first reason is
// the one kept.
RloginStartState RloginStartReader::Fail(std::string why) {
  why_ = std::move(why);
  return state_ = RloginStartState::Bad;
}

RloginStartState RloginStartReader::Feed(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (state_ != RloginStartState::NeedMore) {
      // When the last NUL ends a piece, nothing is left over here; the caller's bytes then come
      // with the next Feed and are appended then.
      if (state_ == RloginStartState::Done) rest_.append(bytes.substr(i));
      return state_;
    }
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (field_ < 0) {
      if (b != 0) return Fail("no NUL before the client user");
      field_ = 0;
      continue;
    }
    std::string& into = field_ == 0   ? start_.clientUser
                        : field_ == 1 ? start_.serverUser
                                      : start_.terminal;
    const auto f = static_cast<size_t>(field_);
    if (b == 0) {
      // The third NUL leaves field_ at 3, past both tables, but the state check above returns
      // before another byte could use it.
      if (++field_ == 3) state_ = RloginStartState::Done;
      continue;
    }
    // Names may hold bytes from 128 up, as accented letters need; the terminal type must be plain
    // ASCII.
    if (IsControl(b) || (field_ == 2 && b >= 128))
      return Fail(std::string("a control byte in the ") + kFieldNames[f]);
    // Tested before appending, so a 32-byte name passes and its 33rd byte fails; the closing NUL
    // never gets here.
    if (into.size() == kFieldMax[f])
      return Fail(std::string("the ") + kFieldNames[f] + " is longer than " +
                  std::to_string(kFieldMax[f]) + " bytes");
    into += static_cast<char>(b);
  }
  return state_;
}

std::string RloginCallerName(const RloginStart& start) {
  // Empty when both names are, so the result has to be checked before use.
  return start.clientUser.empty() ? start.serverUser : start.clientUser;
}

TerminalProfile RloginProfile(std::string_view terminal) {
  // Without a "/" find gives npos and the whole text is the type; "ANSI-BBS/115200" becomes
  // "ansi-bbs".
  std::string type = Lower(terminal.substr(0, terminal.find('/')));
  for (std::string_view bbs : kBbsTerminals)
    if (type == bbs) return TerminalProfile::Bbs;
  // Searching backwards from position 0 tests the prefix alone: "xterm-256color" matches,
  // "my-xterm" does not.
  if (type.rfind("xterm", 0) == 0 || type.find("utf") != std::string::npos)
    return TerminalProfile::Modern;
  return TerminalProfile::Auto;
}

}  // namespace mp
