// A host's processes: one child per caller, started, reaped as it ends and stopped at the end,
// and the signals that ask the host to stop (SIGTERM, SIGINT, SIGHUP) or tell it a child ended,
// read from one descriptor the host's loop waits on. No handler runs and nothing is global: the
// signals are blocked and read through a signalfd.
#pragma once

#include <sys/types.h>

#include <functional>

namespace mp {

// How a child ended: its exit status, or the signal that killed it.
struct ChildEnd {
  pid_t pid = 0;
  int exitStatus = -1;  // -1: it did not exit
  int signal = 0;       // 0: no signal ended it
};

class ChildProcesses {
 public:
  ChildProcesses() = default;
  ChildProcesses(const ChildProcesses&) = delete;
  ChildProcesses& operator=(const ChildProcesses&) = delete;
  ~ChildProcesses();

  // Takes the host's signals (and ignores SIGPIPE); false with errno set when it cannot.
  bool Open();
  // Ready for reading when a signal has come.
  int signalFd() const { return fd_; }
  // Reads the signals that came; true once a stop has been asked for.
  bool TakeSignals();
  bool stopAsked() const { return stopAsked_; }

  // Starts run() in a child of its own session: the host's signals back to their defaults,
  // letGo() (which closes what the host holds), standard input, output and error on /dev/null;
  // the child exits with run()'s result. The child's id, or -1.
  pid_t StartCaller(const std::function<void()>& letGo, const std::function<int()>& run);

  // One child that has ended, without waiting; false when none has.
  static bool ReapEnded(ChildEnd& end);
  // Waits for the child to end; false when it is not (any longer) a child.
  static bool WaitForEnd(pid_t pid, ChildEnd& end);
  // SIGTERM (the child says goodbye) or SIGKILL.
  static void AskToStop(pid_t pid);
  static void Kill(pid_t pid);

 private:
  int fd_ = -1;
  bool stopAsked_ = false;
};

}  // namespace mp
