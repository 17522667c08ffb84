// The sysop's keys, acted on as the keyboard decodes them.
#include "console/sysop_keys.h"

#include "console/console.h"
#include "terminal/terminal_parts.h"
#include "terminal/time_limit.h"

namespace mp {

// Matches a decoded keyboard unit against the kSysopKeys table and records the key's effect for
// other code to pick up: a hang-up mark, a moved time limit, chat flags, or a deadline that
// StatusLineText checks before it shows the key list. Without console state no key is taken.
bool TakeSysopKey(Terminal& t, const std::string& unit) {
  ConsoleState* s = ConsoleOf(t);
  if (!s) return false;
  TerminalParts& p = Parts(t);
  for (const SysopKey& key : kSysopKeys) {
    if (*key.unit != unit) continue;
    switch (key.action) {
      case SysopAction::HangUp: p.sysopHangupMarked = true; break;
      case SysopAction::MoreTime:
        ChangeLimit(p.timeLimit, kSysopTimeStepMinutes, p.clock->MonotonicMs());
        break;
      case SysopAction::LessTime:
        ChangeLimit(p.timeLimit, -kSysopTimeStepMinutes, p.clock->MonotonicMs());
        break;
      case SysopAction::Chat:
        // The same key ends a running chat: RunSysopChat tests chatEndRequested on its way round
        // the loop.
        if (s->inChat) {
          s->chatEndRequested = true;
        } else {
          s->chatRequested = true;
        }
        break;
      case SysopAction::ShowKeys:
        s->keyListUntilMs = p.clock->MonotonicMs() + kKeyListShownMs;
        break;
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
