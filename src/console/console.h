// The sysop's console over the terminal's primitives: the sysop's keys (sysop_keys.h), the chat
// (sysop_chat.h), the status line (status_line.h) and the time warnings (time_warnings.h). It
// installs itself on a terminal, which calls it at the points of its waits and flushes
// (terminal/console_hook.h); a terminal it is not installed on has none of these.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "screen/grid.h"
#include "terminal/terminal.h"

namespace mp {

struct VisitState;

// What the console keeps between waits.
struct ConsoleState {
  bool chatRequested = false;
  bool inChat = false;
  bool chatEndRequested = false;
  std::optional<int64_t> keyListUntilMs;  // the status line lists the sysop's keys until then
  const VisitState* caller = nullptr;     // shown on the status line; none outside a visit
  bool watched = false;                   // the console is a watcher's (node_door.h): it may detach
  std::optional<int64_t> warningUntilMs;  // a time warning stands over the caller's row until then
  int warningRow = 0;
  std::array<Cell, kScreenCols> rowUnderWarning{};  // the grid's row while the warning stands on it
};

// Installs the console on the terminal (replacing one installed before).
void InstallConsole(Terminal& t);
// A hosted visit offers its console to the sysop through a node's socket in folder (node_door.h);
// from says where the caller came from. The node's number; 0 when no socket could be had.
int OpenNodeDoor(Terminal& t, const std::string& folder, const std::string& from);
// The console's state; null on a terminal without one.
ConsoleState* ConsoleOf(Terminal& t);
const ConsoleState* ConsoleOf(const Terminal& t);

}  // namespace mp
