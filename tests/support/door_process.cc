// The end-to-end door runner.
#include "support/door_process.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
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

#include "store/data_file.h"
#include "support/test_clock.h"

namespace mp::test {

namespace {

// Copies the contents only, not the mode bits, so a copied program still needs its execute
// permission set.
void CopyFile(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary);
  out << in.rdbuf();
}

}  // namespace

// The port stays 0, which makes the kernel pick a free one; PortOf then tells which. Close-on-exec
// keeps the socket out of the door started later.
int ListenLoopback() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0)
    throw std::runtime_error("listen");
  return fd;
}

// A time-out and a failed poll both give -1. The wait comes first because accept on a blocking
// socket has no time limit of its own.
int AcceptOnce(int listening, int timeoutMs) {
  pollfd p{listening, POLLIN, 0};
  if (::poll(&p, 1, timeoutMs) <= 0) return -1;
  return ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
}

int PortOf(int fd) {
  sockaddr_in bound{};
  socklen_t len = sizeof bound;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len) != 0) return -1;
  return ntohs(bound.sin_port);
}

// Leaves uid and gid untouched when it returns false, so callers must test the result before using
// them. 65534 stands in when the system has no such user.
bool UnprivilegedIds(uid_t& uid, gid_t& gid) {
  if (::geteuid() != 0) return false;
  const passwd* pw = ::getpwnam("nobody");
  uid = pw ? pw->pw_uid : 65534;
  gid = pw ? pw->pw_gid : 65534;
  return true;
}

namespace {

// In a forked child: a session of its own, standard input and error on /dev/null, standard output
// on `stdoutFd`, the directory and the environment set, then the door. Never returns.
[[noreturn]] void ExecDoorInDir(std::vector<std::string> argv, const std::string& dir,
                                const std::vector<std::pair<std::string, std::string>>& env,
                                int stdoutFd, int stderrFd = -1) {
  ::setsid();
  // Serves as standard input, and as standard error when stderrFd is negative. The copies made by
  // dup2 survive the exec, while pipe ends opened close-on-exec vanish with it, so the door holds
  // no stray ends.
  int devnull = ::open("/dev/null", O_RDWR);
  ::dup2(devnull, 0);
  ::dup2(stdoutFd, 1);
  ::dup2(stderrFd >= 0 ? stderrFd : devnull, 2);
  // The exit codes tell a failed start from the door's own result: 126 when the directory cannot
  // be entered, 127 when the exec fails.
  if (::chdir(dir.c_str()) != 0) _exit(126);
  for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
  // These pointers reach into the strings of argv, which must stay unchanged until the exec; the
  // list has to end in a null pointer.
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  ::execv(cargv[0], cargv.data());
  _exit(127);
}

}  // namespace

// The child reports through a pipe once its FileLock exists, and the parent blocks until then. The
// caller gets the pid and has to kill and reap it to release the lock.
pid_t HoldLock(const std::string& file) {
  int ready[2];
  if (::pipe(ready) != 0) throw std::runtime_error("pipe");
  pid_t holder = ::fork();
  if (holder < 0) throw std::runtime_error("fork");
  if (holder == 0) {
    FileLock lock(file);
    char c = 1;
    if (::write(ready[1], &c, 1) != 1) _exit(1);
    // Never leaves this scope, so the lock is held until a signal ends the process.
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char c;
  // The parent has closed its own write end by now, so a child that dies before reporting gives
  // end of file here instead of an endless wait.
  const bool held = ::read(ready[0], &c, 1) == 1;
  ::close(ready[0]);
  if (!held) throw std::runtime_error("the lock holder died");
  return holder;
}

pid_t HoldScoreLock(const DataDir& dir) { return HoldLock(dir.path() + "SCORES.DAT"); }

CommandResult RunDoorCommand(const DataDir& dir, const std::vector<std::string>& args,
                             const std::vector<std::pair<std::string, std::string>>& env,
                             int timeoutMs) {
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe");
  std::vector<std::string> argv = {dir.binary()};
  argv.insert(argv.end(), args.begin(), args.end());
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) ExecDoorInDir(argv, dir.path(), env, out[1], err[1]);
  ::close(out[1]);
  ::close(err[1]);
  CommandResult result;
  // One deadline covers both reading the output and waiting for the exit.
  int64_t end = NowMs() + timeoutMs;
  bool outOpen = true, errOpen = true;
  while (outOpen || errOpen) {
    int64_t left = end - NowMs();
    // Both pipes are read together, since a door blocked on a full error pipe would never finish
    // its output. poll skips negative descriptors, so a stream that has ended drops out while the
    // indexes keep their meaning.
    pollfd p[2] = {{outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}};
    if (left <= 0 || ::poll(p, 2, static_cast<int>(left)) <= 0) break;
    char buf[4096];
    for (int k = 0; k < 2; ++k) {
      // A hang-up is read as well: there may be data left in the pipe, and only a read that
      // returns nothing marks the stream as ended.
      if (!(p[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t r = ::read(k == 0 ? out[0] : err[0], buf, sizeof buf);
      if (r <= 0) {
        (k == 0 ? outOpen : errOpen) = false;
        continue;
      }
      (k == 0 ? result.output : result.errors).append(buf, static_cast<size_t>(r));
    }
  }
  ::close(out[0]);
  ::close(err[0]);
  // The streams can end before the process does, so its exit is polled for separately. The check
  // comes before the clock, so a door that has already ended is still reaped at the deadline.
  for (;;) {
    int st = 0;
    if (::waitpid(pid, &st, WNOHANG) == pid) {
      // Death by a signal becomes 128 plus its number, as in a shell: SIGSEGV, 11, gives 139.
      result.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
      return result;
    }
    if (NowMs() >= end) break;
    ::usleep(5000);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  // The status is still -1 here, with whatever output was read before the time ran out.
  return result;
}

DataDir::DataDir() {
  // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
  // literal.
  char tmpl[] = "/tmp/moonpurse-test-XXXXXX";
  if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
  path_ = std::string(tmpl) + "/";
  std::string bin = binary();
  // A hard link saves copying the program for each test, but it fails across file systems; the
  // copy then takes its place and is made executable.
  if (::link(MOONPURSE_BINARY, bin.c_str()) != 0) {
    CopyFile(MOONPURSE_BINARY, bin);
    ::chmod(bin.c_str(), 0755);
  }
  for (const char* list : {"WORDS1.LST", "WORDS2.LST", "WORDS3.LST"}) {
    std::string from = std::string(MOONPURSE_BUILD_DIR) + "/" + list;
    // A list that is not in the build directory is passed over, and the door then runs without it.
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

// A missing file leaves the stream failed and nothing is copied, hence the empty string; Exists
// tells it from an empty file.
std::string DataDir::Read(const std::string& name) const {
  std::ifstream in(path_ + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool DataDir::Exists(const std::string& name) const {
  return ::access((path_ + name).c_str(), F_OK) == 0;
}

// The order is whatever readdir gives, so sort the names before comparing them with a fixed list.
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
  // exited_ means the pid has been reaped and the kernel may have given it to another process, so
  // it must not be signalled again.
  if (pid_ > 0 && !exited_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (line_ >= 0) ::close(line_);
  if (pty_ >= 0) ::close(pty_);
  if (lineSlave_ >= 0) ::close(lineSlave_);
  if (errors_ >= 0) ::close(errors_);
}

namespace {

// A new pty (its modes the kernel's default: cooked) sized 80 x rows; the master, and the slave's
// name.
int OpenPty(std::string& slaveName, int rows = 25) {
  // O_NOCTTY keeps the pty from becoming the controlling terminal of the tests themselves.
  int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
    throw std::runtime_error("pty");
  // ptsname returns a static buffer that the next call overwrites, so the name is copied at once.
  slaveName = ::ptsname(master);
  struct winsize ws {};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = 80;
  ::ioctl(master, TIOCSWINSZ, &ws);
  return master;
}

}  // namespace

// Sets up the caller's line and the console, forks, wires the descriptors in the child, and leaves
// the parent with its own non-blocking ends in line_, pty_ and errors_.
void DoorProcess::Start(const DoorOptions& o) {
  // sv[0] is the caller's end, kept here, and sv[1] the door's. With a pty the master takes the
  // place of sv[0], and -1 in sv[1] says there is no second end to close.
  int sv[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
    throw std::runtime_error("socketpair");
  std::string slaveName, lineSlaveName;
  // A session has one controlling terminal, so no console pty is made when the caller's pty takes
  // that role.
  if (o.console && !o.callerOnPty) pty_ = OpenPty(slaveName, o.consoleRows);
  int errPipe[2] = {-1, -1};
  if (o.callerOnPty) {
    ::close(sv[0]);
    ::close(sv[1]);
    sv[0] = OpenPty(lineSlaveName);
    sv[1] = -1;
    // Opened and read before the fork, so the saved modes are those the door found, not those it
    // set.
    lineSlave_ = ::open(lineSlaveName.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (lineSlave_ < 0 || ::tcgetattr(lineSlave_, &callerModesAtStart) != 0)
      throw std::runtime_error("pty modes");
    // Send needs write instead of send on a pty, and EndSending does nothing there, because a pty
    // is not a socket.
    linePty_ = true;
    if (::pipe2(errPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  } else if (o.captureErrors) {
    if (::pipe2(errPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  }
  int listening = -1;
  std::vector<std::string> argv = {dir_.binary()};
  if (o.callerConnects) {
    // Listening begins before the fork, so the door's connection waits in the queue however early
    // it comes.
    listening = ListenLoopback();
    argv.push_back("--line");
    argv.push_back("connect:127.0.0.1:" + std::to_string(PortOf(listening)));
  } else if (!o.noLineOption && !o.callerOnStdio && !o.callerOnPty) {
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
    if (o.callerOnPty) {
      int caller = ::open(lineSlaveName.c_str(), O_RDWR);  // becomes the controlling terminal
      ::dup2(caller, 0);
      ::dup2(caller, 1);
      ::dup2(errPipe[1], 2);
    } else if (o.callerOnStdio) {
      ::dup2(sv[1], 0);
      ::dup2(sv[1], 1);
    } else if (!o.callerConnects) {
      ::dup2(sv[1], 3);
    }
    // Has to follow the wiring above, which has already put the console or /dev/null on descriptor
    // 2.
    if (o.captureErrors && !o.callerOnPty) ::dup2(errPipe[1], 2);
    uid_t uid;
    gid_t gid;
    // The user id goes last: once root is given up, the groups can no longer be changed. If the
    // tests do not run as root, UnprivilegedIds returns false and the door keeps their user.
    if (o.unprivileged && UnprivilegedIds(uid, gid) &&
        (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
      _exit(125);
    // Entered with the door's final ids, so an unprivileged user needs access to the directory;
    // mkdtemp makes it open to its owner alone.
    if (::chdir(cwd.c_str()) != 0) _exit(126);
    if (o.addressSpaceLimit) {
      // Soft and hard limit are the same, so an unprivileged door cannot raise it. The limit
      // carries over the exec.
      rlimit limit{o.addressSpaceLimit, o.addressSpaceLimit};
      if (::setrlimit(RLIMIT_AS, &limit) != 0) _exit(125);
    }
    for (const auto& [k, v] : o.env) ::setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    ::execv(cargv[0], cargv.data());
    _exit(127);
  }
  // While the parent held the door's end open, it would never see end of file when the door exits.
  if (sv[1] >= 0) ::close(sv[1]);
  line_ = sv[0];
  if (listening >= 0) {  // the caller's line is the connection the door makes
    ::close(line_);
    // If the door does not connect within 5 seconds, line_ becomes -1, which the other methods
    // treat as a line that has hung up.
    line_ = AcceptOnce(listening, 5000);
    ::close(listening);
  }
  ::fcntl(line_, F_SETFL, O_NONBLOCK);
  if (pty_ >= 0) ::fcntl(pty_, F_SETFL, O_NONBLOCK);
  if (errPipe[0] >= 0) {
    ::close(errPipe[1]);
    // Pump reads this pipe until nothing is left, which would block for as long as the door runs
    // if the descriptor were not non-blocking.
    errors_ = errPipe[0];
    ::fcntl(errors_, F_SETFL, O_NONBLOCK);
  }
}

bool DoorProcess::CallerTermios(termios& mode) const {
  return lineSlave_ >= 0 && ::tcgetattr(lineSlave_, &mode) == 0;
}

// Keeps going after partial writes. When the line is full it pumps, which reads the door's output
// too: a door stuck writing to an unread caller would never get round to reading. Pump may find
// the line closed, so line_ is tested each time. MSG_NOSIGNAL turns a dead socket into an error
// instead of a SIGPIPE that would end the tests.
void DoorProcess::Send(std::string_view bytes) {
  while (!bytes.empty() && line_ >= 0) {
    ssize_t n = linePty_ ? ::write(line_, bytes.data(), bytes.size())
                         : ::send(line_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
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

void DoorProcess::ResizeConsole(int rows) {
  if (pty_ < 0) return;
  struct winsize ws {};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = 80;
  ::ioctl(pty_, TIOCSWINSZ, &ws);  // the kernel tells the door with SIGWINCH
}

// One round of reading: standard error first, as far as it goes, then at most one read from the
// line and one from the console once poll reports them.
void DoorProcess::Pump(int timeoutMs) {
  if (errors_ >= 0) {
    char buf[4096];
    ssize_t r;
    while ((r = ::read(errors_, buf, sizeof buf)) > 0) errors.append(buf, static_cast<size_t>(r));
  }
  pollfd p[2];
  nfds_t n = 0;
  // The entries are packed, so an index does not tell which stream it is; the descriptor is
  // compared with line_ below for that.
  if (line_ >= 0) p[n++] = {line_, POLLIN, 0};
  if (pty_ >= 0) p[n++] = {pty_, POLLIN, 0};
  // Sleeping keeps the loops of WaitFor and WaitExit from spinning when both streams are gone.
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
      // End of file and a real error both count as a hang-up. On Linux a pty master reports EIO
      // once its last slave closes; the caller's pty is spared that, because lineSlave_ holds its
      // slave open.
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
    // With both streams gone no more output can come, so once the door has exited there is no
    // point in waiting out the time. WaitExit(0) only looks and does not kill.
    if (line_ < 0 && pty_ < 0) {
      if (done()) return true;
      if (exited_ || WaitExit(0) != -1) return done();
    }
    // Short slices let done() watch things other than output, such as a file the door writes.
    Pump(static_cast<int>(left < 50 ? left : 50));
  }
  return true;
}

// Searches the whole buffer from `from` each time, so a needle split over two reads is found.
// Passing received.size() taken before a Send skips older text.
bool DoorProcess::WaitForText(std::string_view needle, int timeoutMs, size_t from) {
  return WaitFor([&] { return received.find(needle, from) != std::string::npos; }, timeoutMs);
}

bool DoorProcess::WaitForConsole(std::string_view needle, int timeoutMs) {
  return WaitFor([&] { return console.find(needle) != std::string::npos; }, timeoutMs);
}

void DoorProcess::EndSending() {
  if (line_ >= 0 && !linePty_) ::shutdown(line_, SHUT_WR);
}

void DoorProcess::CloseLine() {
  if (line_ >= 0) {
    ::close(line_);
    line_ = -1;
  }
}

int DoorProcess::WaitExit(int timeoutMs) {
  // The process can be reaped only once, so later calls return the stored status.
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
    // Reading goes on during the wait, since a door blocked on a full line could not exit.
    Pump(20);
  }
  // A time-out of 0 is a mere look: the door lives on and -1 means it is still running. With a
  // positive one the door is killed, and later calls return -1 too.
  if (timeoutMs > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    exited_ = true;
    status_ = -1;
  }
  return -1;
}

ListenerProcess::~ListenerProcess() {
  if (pid_ > 0 && !exited_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (out_ >= 0) ::close(out_);
}

bool ListenerProcess::Start(const std::vector<std::string>& options,
                            const std::vector<std::pair<std::string, std::string>>& env) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  // Port 0 lets the kernel choose, so tests can run side by side; the number is read back from the
  // listener's output.
  std::vector<std::string> argv = {dir_.binary(), mode, "127.0.0.1:0"};
  for (const auto& a : options) argv.push_back(a);
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) ExecDoorInDir(argv, dir_.path(), env, out[1]);
  ::close(out[1]);
  out_ = out[0];
  const std::string marker = "listening on 127.0.0.1:";
  int64_t end = NowMs() + 5000;
  while (NowMs() < end) {
    size_t at = output.find(marker);
    if (at != std::string::npos) {
      size_t digits = at + marker.size();
      // The port counts only once something follows its digits. A read may end inside the number:
      // "40" now and "123" with the line end next would otherwise be taken as port 40.
      size_t stop = output.find_first_not_of("0123456789", digits);
      if (stop != std::string::npos && stop > digits) {
        port_ = std::atoi(output.c_str() + digits);
        return port_ > 0;
      }
    }
    pollfd p{out_, POLLIN, 0};
    if (::poll(&p, 1, 50) > 0) {
      char buf[512];
      ssize_t r = ::read(out_, buf, sizeof buf);
      // End of file means the listener closed its output before it named a port.
      if (r <= 0) return false;
      output.append(buf, static_cast<size_t>(r));
    }
  }
  return false;
}

// Reads each process's parent from /proc, which also lists zombies until they are reaped.
std::vector<pid_t> ListenerProcess::Children() const {
  std::vector<pid_t> kids;
  DIR* d = ::opendir("/proc");
  if (!d) return kids;
  while (dirent* e = ::readdir(d)) {
    char* end = nullptr;
    long pid = std::strtol(e->d_name, &end, 10);
    // Leaves out entries that are not wholly a number, such as "self".
    if (pid <= 0 || *end) continue;
    std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
    std::string line;
    // A process may vanish between the listing and this read; it is then skipped.
    if (!std::getline(stat, line)) continue;
    size_t close = line.rfind(')');  // the command name may hold blanks and parentheses
    if (close == std::string::npos) continue;
    // After the last parenthesis come the state and the parent's pid: from "812 (my (x) door) S
    // 640" this reads S and 640.
    std::istringstream rest(line.substr(close + 1));
    std::string state;
    long ppid = 0;
    rest >> state >> ppid;
    if (ppid == pid_) kids.push_back(static_cast<pid_t>(pid));
  }
  ::closedir(d);
  return kids;
}

bool ListenerProcess::WaitForChildren(size_t n, int timeoutMs) const {
  int64_t end = NowMs() + timeoutMs;
  for (;;) {
    // Wants exactly n, so it can wait for children to be reaped as well as for new ones.
    if (Children().size() == n) return true;
    if (NowMs() >= end) return false;
    ::usleep(20000);
  }
}

int ListenerProcess::Stop(int timeoutMs) {
  if (exited_) return -1;
  ::kill(pid_, SIGTERM);
  int64_t end = NowMs() + timeoutMs;
  for (;;) {
    int st;
    if (::waitpid(pid_, &st, WNOHANG) == pid_) {
      // Tells the destructor that the pid is no longer ours to kill; a second Stop returns -1.
      exited_ = true;
      return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    }
    if (NowMs() >= end) break;
    ::usleep(10000);
  }
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  exited_ = true;
  return -1;
}

bool ListenerProcess::WaitForOutput(const std::string& needle, size_t n, int timeoutMs) {
  // Counts from the start of output, including what Start and earlier calls have read, so n is a
  // total and not a number of new matches.
  auto count = [&] {
    size_t found = 0;
    for (size_t at = output.find(needle); at != std::string::npos; at = output.find(needle, at + 1))
      ++found;
    return found;
  };
  int64_t end = NowMs() + timeoutMs;
  while (count() < n) {
    int64_t left = end - NowMs();
    if (left <= 0 || out_ < 0) return false;
    pollfd p{out_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buf[512];
    ssize_t r = ::read(out_, buf, sizeof buf);
    if (r <= 0) return count() >= n;
    output.append(buf, static_cast<size_t>(r));
  }
  return true;
}

int ConnectLoopback(int port, const char* from) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in source{};
  source.sin_family = AF_INET;
  // Binding before connecting sets the address the listener sees as its peer, so tests can pose as
  // several callers. The source port stays 0 for the kernel to pick.
  if (::inet_pton(AF_INET, from, &source.sin_addr) != 1 ||
      ::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
    ::close(fd);
    return -1;
  }
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  // The caller owns this descriptor and has to close it.
  return fd;
}

}  // namespace mp::test
