// Signals from the BBS: SIGHUP (the caller dropped) and SIGTERM end the visit like a carrier loss;
// SIGPIPE is ignored so a dead socket shows up as a write error. A self-pipe wakes every wait.
// Terminals put in raw mode are registered here, so that every way out restores them (at exit and
// on a crash, whose handlers go in with the first terminal registered). The lock waits are handed
// the hang-up watch (port/hangup.h) when none is handed yet.
#pragma once

#include <termios.h>

namespace mp {

void InstallDoorSignals();
// The read end of the self-pipe: readable once a hang-up signal arrived; -1 before installation.
int SignalWakeFd();
// True once SIGHUP or SIGTERM arrived.
bool HangupSignalled();
// Notes SIGWINCH from now on: a sysop's terminal the console is shown on may change its size.
void WatchTerminalSize();
// True once after the sysop's terminal changed its size (SIGWINCH); the next call answers false.
bool TakeTerminalResized();

// Remembers a terminal's settings to put back at exit, on a hang-up signal and on a crash.
void RegisterTtyRestore(int fd, const termios& original);
// Puts every registered terminal back (async-signal-safe).
void RestoreAllTtys();
// Forgets a terminal registered above (one the door no longer holds).
void UnregisterTtyRestore(int fd);

}  // namespace mp
