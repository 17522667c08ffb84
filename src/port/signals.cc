// The door's signal handling and terminal restoration.
#include "port/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "port/hangup.h"
#include "port/self_pipe.h"

namespace mp {

namespace {

SelfPipe wake;
volatile sig_atomic_t resized = 0;

struct SavedTty {
  int fd;
  termios mode;
};
SavedTty saved[4];
std::atomic<int> savedCount{0};

void OnHangupSignal(int) {
  NoteHangup();
  wake.Wake();
}

void OnResize(int) { resized = 1; }

void OnFatalSignal(int sig) {
  RestoreAllTtys();
  signal(sig, SIG_DFL);
  raise(sig);
}

// A crash puts back the terminals the door changed, so their handlers matter from the first
// change on: they go in with it (a door on a socket changes none).
void InstallCrashHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction fatal {};
  fatal.sa_handler = OnFatalSignal;
  sigemptyset(&fatal.sa_mask);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &fatal, nullptr);
  std::atexit(RestoreAllTtys);
}

}  // namespace

void InstallDoorSignals() {
  wake.Open();
  if (!HandedLockWaiter()) HandLockWaiter(&NoLineWatch());
  struct sigaction sa {};
  sa.sa_handler = OnHangupSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGHUP, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);
  signal(SIGTTOU, SIG_IGN);
}

void WatchTerminalSize() {
  static bool watching = false;
  if (watching) return;
  watching = true;
  // A new size shows at the next present; no wait is cut short for it, and no call fails for it.
  struct sigaction winch {};
  winch.sa_handler = OnResize;
  winch.sa_flags = SA_RESTART;
  sigemptyset(&winch.sa_mask);
  sigaction(SIGWINCH, &winch, nullptr);
}

int SignalWakeFd() { return wake.readFd; }

bool HangupSignalled() { return HangupNoted(); }

bool TakeTerminalResized() {
  if (!resized) return false;
  resized = 0;
  return true;
}

void RegisterTtyRestore(int fd, const termios& original) {
  InstallCrashHandlers();
  int n = savedCount.load();
  for (int i = 0; i < n; ++i)
    if (saved[i].fd == fd) return;  // the first settings seen are the ones to put back
  if (n >= 4) return;
  saved[n] = {fd, original};
  savedCount.store(n + 1);
}

void UnregisterTtyRestore(int fd) {
  int n = savedCount.load();
  for (int i = 0; i < n; ++i) {
    if (saved[i].fd != fd) continue;
    saved[i] = saved[n - 1];
    savedCount.store(n - 1);
    return;
  }
}

void RestoreAllTtys() {
  int n = savedCount.load();
  for (int i = n - 1; i >= 0; --i) tcsetattr(saved[i].fd, TCSANOW, &saved[i].mode);
}

}  // namespace mp
