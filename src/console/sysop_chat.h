// The sysop's chat with the caller: the caller's screen is cleared (the game's state is not
// touched), both sides type at one cursor, each in its own colour, words wrapped before column 80
// and Backspace working for both; Esc or Alt-C at the sysop's keyboard ends it, and both screens
// come back from the grid exactly as they were. The inactivity countdown and the time limit stand
// still meanwhile.
#pragma once

#include <cstdint>

#include "terminal/terminal.h"

namespace mp {

constexpr int kChatSysopColour = 14;   // yellow
constexpr int kChatCallerColour = 11;  // bright cyan
constexpr int kChatWrapColumn = 79;    // the last column a chat line uses

// Runs the chat the sysop asked for, until the sysop ends it or the visit must end (a carrier
// loss, a hang-up signal or the sysop's hang-up key, which the next step boundary then acts on).
// Returns how long it lasted (ms), the time every deadline was moved on by.
int64_t RunSysopChat(Terminal& t);

}  // namespace mp
