// The sysop's own keys on the local keyboard: taken out of the keyboard's units as they are
// decoded, so that no game, field or notice wait ever gets one. Alt-H hangs the caller up (the
// visit ends as at a carrier loss), Up and Down give and take five minutes, Alt-C opens a chat,
// F1 lists the keys on the status line. They work in local and remote visits alike.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "screen/key_decoder.h"
#include "terminal/terminal.h"

namespace mp {

enum class SysopAction { HangUp, MoreTime, LessTime, Chat, ShowKeys };

struct SysopKey {
  const std::string* unit;
  SysopAction action;
  std::string_view label;  // on the status line's key list
};

inline const std::array kSysopKeys = {
    SysopKey{&kKeyAltH, SysopAction::HangUp, "Alt-H hang up"},
    SysopKey{&kKeyUp, SysopAction::MoreTime, "Up +5 min"},
    SysopKey{&kKeyDown, SysopAction::LessTime, "Down -5 min"},
    SysopKey{&kKeyAltC, SysopAction::Chat, "Alt-C chat (Esc ends)"},
    SysopKey{&kKeyF1, SysopAction::ShowKeys, "F1 keys"},
};

constexpr int64_t kKeyListShownMs = 8000;

// Takes the unit when it is one of the sysop's keys and acts on it (a chat and the hang-up wait
// for the next wait or step boundary); false for every other unit, and on a terminal without the
// console.
bool TakeSysopKey(Terminal& t, const std::string& unit);

// The key list as the status line shows it.
std::string SysopKeyList();

}  // namespace mp
