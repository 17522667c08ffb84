// The sysop's keys, acted on as the keyboard decodes them.
#include "terminal/sysop_keys.h"

#include "terminal/terminal_parts.h"
#include "terminal/time_limit.h"

namespace mp {

// Looks a decoded key up in kSysopKeys and records its effect in the terminal's shared facts, or
// moves the time limit. True means the key was a sysop key; any other key changes nothing and
// gives false.
bool TakeSysopKey(Terminal& t, const std::string& unit) {
  SysopFacts& s = Parts(t).sysop;
  for (const SysopKey& key : kSysopKeys) {
    if (*key.unit != unit) continue;
    switch (key.action) {
      case SysopAction::HangUp: s.hangupMarked = true; break;
      case SysopAction::MoreTime: ChangeTimeLimit(t, kSysopTimeStepMinutes); break;
      case SysopAction::LessTime: ChangeTimeLimit(t, -kSysopTimeStepMinutes); break;
      case SysopAction::Chat:
        // One key both starts and ends the chat, so the request it leaves depends on whether a
        // chat is running.
        if (s.inChat) {
          s.chatEndRequested = true;
        } else {
          s.chatRequested = true;
        }
        break;
      // Pressing the key again while the list is up starts its showing time afresh.
      case SysopAction::ShowKeys: s.keyListUntilMs = Parts(t).clock->MonotonicMs() + kKeyListShownMs; break;
    }
    return true;
  }
  return false;
}

std::string SysopKeyList() {
  std::string out;
  for (const SysopKey& key : kSysopKeys) {
    if (!out.empty()) out += "  ";
    out += key.label;
  }
  return out;
}

}  // namespace mp
