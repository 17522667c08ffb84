// The host's signals stay blocked while it runs; a child unblocks them before it is a visit.
#include "port/child_processes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace mp {

namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

sigset_t HostSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGCHLD);
  for (int sig : kStopSignals) sigaddset(&set, sig);
  return set;
}

ChildEnd EndOf(pid_t pid, int status) {
  ChildEnd end;
  end.pid = pid;
  if (WIFEXITED(status)) end.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
  return end;
}

}  // namespace

ChildProcesses::~ChildProcesses() {
  if (fd_ < 0) return;
  ::close(fd_);
  sigset_t set = HostSignals();
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

bool ChildProcesses::Open() {
  sigset_t set = HostSignals();
  sigprocmask(SIG_BLOCK, &set, nullptr);
  fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  if (fd_ < 0) {
    const int e = errno;
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    errno = e;
    return false;
  }
  stopAsked_ = false;
  signal(SIGPIPE, SIG_IGN);
  return true;
}

bool ChildProcesses::TakeSignals() {
  signalfd_siginfo info;
  while (fd_ >= 0 && ::read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    if (info.ssi_signo != SIGCHLD) stopAsked_ = true;
  }
  return stopAsked_;
}

pid_t ChildProcesses::StartCaller(const std::function<void()>& letGo,
                                  const std::function<int()>& run) {
  std::fflush(nullptr);
  const pid_t host = ::getpid();
  pid_t pid = ::fork();
  if (pid != 0) return pid;
  // The child: the host's signals, descriptors and terminal left behind, then the visit.
  for (int sig : kStopSignals) signal(sig, SIG_DFL);
  signal(SIGCHLD, SIG_DFL);
  // A host killed outright still has its callers' visits end in order (saved, with the goodbye):
  // each gets SIGTERM when the host dies; one whose host is already gone ends at once.
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() != host) _exit(0);
  ::close(fd_);
  sigset_t set = HostSignals();
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  letGo();
  ::setsid();
  int devnull = ::open("/dev/null", O_RDWR);
  if (devnull >= 0) {
    for (int n = 0; n < 3; ++n) ::dup2(devnull, n);
    if (devnull > 2) ::close(devnull);
  }
  _exit(run());
}

bool ChildProcesses::ReapEnded(ChildEnd& end) {
  int status = 0;
  pid_t pid = ::waitpid(-1, &status, WNOHANG);
  if (pid <= 0) return false;
  end = EndOf(pid, status);
  return true;
}

bool ChildProcesses::WaitForEnd(pid_t pid, ChildEnd& end) {
  int status = 0;
  pid_t r;
  while ((r = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  end = EndOf(pid, status);
  return r == pid;
}

void ChildProcesses::AskToStop(pid_t pid) { ::kill(pid, SIGTERM); }

void ChildProcesses::Kill(pid_t pid) { ::kill(pid, SIGKILL); }

}  // namespace mp
