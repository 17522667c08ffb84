// The end-to-end door runner.
#include "support/door_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace mp::test {

namespace {

int64_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void CopyFile(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary);
  out << in.rdbuf();
}

}  // namespace

DataDir::DataDir() {
  char tmpl[] = "/tmp/moonpurse-test-XXXXXX";
  if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
  path_ = std::string(tmpl) + "/";
  std::string bin = binary();
  if (::link(MOONPURSE_BINARY, bin.c_str()) != 0) {
    CopyFile(MOONPURSE_BINARY, bin);
    ::chmod(bin.c_str(), 0755);
  }
  for (const char* list : {"WORDS1.LST", "WORDS2.LST", "WORDS3.LST"}) {
    std::string from = std::string(MOONPURSE_BUILD_DIR) + "/" + list;
    if (::access(from.c_str(), R_OK) == 0) CopyFile(from, path_ + list);
  }
}

DataDir::~DataDir() {
  std::string cmd = "rm -rf '" + path_ + "'";
  int r = std::system(cmd.c_str());
  (void)r;
}

void DataDir::Write(const std::string& name, const std::string& content) const {
  std::ofstream out(path_ + name, std::ios::binary | std::ios::trunc);
  out << content;
}

std::string DataDir::Read(const std::string& name) const {
  std::ifstream in(path_ + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool DataDir::Exists(const std::string& name) const { return ::access((path_ + name).c_str(), F_OK) == 0; }

std::vector<std::string> DataDir::List() const {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(path_.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
  }
  return names;
}

DoorProcess::~DoorProcess() {
  if (pid_ > 0 && !exited_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (line_ >= 0) ::close(line_);
  if (pty_ >= 0) ::close(pty_);
}

void DoorProcess::Start(const DoorOptions& o) {
  int sv[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) throw std::runtime_error("socketpair");
  std::string slaveName;
  if (o.console) {
    pty_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (pty_ < 0 || ::grantpt(pty_) != 0 || ::unlockpt(pty_) != 0) throw std::runtime_error("pty");
    slaveName = ::ptsname(pty_);
    struct winsize ws {};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ::ioctl(pty_, TIOCSWINSZ, &ws);
  }
  std::vector<std::string> argv = {dir_.binary()};
  if (!o.noLineOption && !o.callerOnStdio) {
    argv.push_back("--line");
    argv.push_back("fd:3");
  }
  for (const auto& a : o.args) argv.push_back(a);
  std::string cwd = o.cwd.empty() ? dir_.path() : o.cwd;

  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) {
    ::setsid();
    int devnull = ::open("/dev/null", O_RDWR);
    int slave = devnull;
    if (o.console) slave = ::open(slaveName.c_str(), O_RDWR);  // becomes the controlling terminal
    ::dup2(slave, 0);
    ::dup2(slave, 1);
    ::dup2(slave, 2);
    if (o.callerOnStdio) {
      ::dup2(sv[1], 0);
      ::dup2(sv[1], 1);
    } else {
      ::dup2(sv[1], 3);
    }
    if (::chdir(cwd.c_str()) != 0) _exit(126);
    for (const auto& [k, v] : o.env) ::setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    ::execv(cargv[0], cargv.data());
    _exit(127);
  }
  ::close(sv[1]);
  line_ = sv[0];
  ::fcntl(line_, F_SETFL, O_NONBLOCK);
  if (pty_ >= 0) ::fcntl(pty_, F_SETFL, O_NONBLOCK);
}

void DoorProcess::Send(std::string_view bytes) {
  while (!bytes.empty() && line_ >= 0) {
    ssize_t n = ::send(line_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      Pump(10);
    } else {
      return;
    }
  }
}

void DoorProcess::SendConsole(std::string_view bytes) {
  if (pty_ < 0) return;
  ssize_t n = ::write(pty_, bytes.data(), bytes.size());
  (void)n;
}

void DoorProcess::Pump(int timeoutMs) {
  pollfd p[2];
  nfds_t n = 0;
  if (line_ >= 0) p[n++] = {line_, POLLIN, 0};
  if (pty_ >= 0) p[n++] = {pty_, POLLIN, 0};
  if (n == 0) {
    ::usleep(static_cast<useconds_t>(timeoutMs) * 1000);
    return;
  }
  if (::poll(p, n, timeoutMs) <= 0) return;
  char buf[65536];
  for (nfds_t i = 0; i < n; ++i) {
    if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    ssize_t r = ::read(p[i].fd, buf, sizeof buf);
    if (r > 0) {
      (p[i].fd == line_ ? received : console).append(buf, static_cast<size_t>(r));
    } else if (r == 0 || (r < 0 && errno != EAGAIN && errno != EINTR)) {
      if (p[i].fd == line_) {
        ::close(line_);
        line_ = -1;
      } else {
        ::close(pty_);
        pty_ = -1;
      }
    }
  }
}

bool DoorProcess::WaitFor(const std::function<bool()>& done, int timeoutMs) {
  int64_t end = NowMs() + timeoutMs;
  while (!done()) {
    int64_t left = end - NowMs();
    if (left <= 0) return false;
    if (line_ < 0 && pty_ < 0) {
      if (done()) return true;
      if (exited_ || WaitExit(0) != -1) return done();
    }
    Pump(static_cast<int>(left < 50 ? left : 50));
  }
  return true;
}

bool DoorProcess::WaitForText(std::string_view needle, int timeoutMs, size_t from) {
  return WaitFor([&] { return received.find(needle, from) != std::string::npos; }, timeoutMs);
}

bool DoorProcess::WaitForConsole(std::string_view needle, int timeoutMs) {
  return WaitFor([&] { return console.find(needle) != std::string::npos; }, timeoutMs);
}

void DoorProcess::CloseLine() {
  if (line_ >= 0) {
    ::close(line_);
    line_ = -1;
  }
}

int DoorProcess::WaitExit(int timeoutMs) {
  if (exited_) return status_;
  int64_t end = NowMs() + timeoutMs;
  for (;;) {
    int st;
    pid_t r = ::waitpid(pid_, &st, WNOHANG);
    if (r == pid_) {
      exited_ = true;
      status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
      // collect what is still in the pipes
      for (int i = 0; i < 5 && (line_ >= 0 || pty_ >= 0); ++i) Pump(10);
      return status_;
    }
    if (NowMs() >= end) break;
    Pump(20);
  }
  if (timeoutMs > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    exited_ = true;
    status_ = -1;
  }
  return -1;
}

}  // namespace mp::test
