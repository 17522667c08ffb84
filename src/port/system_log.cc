// Writing records to the local syslog socket.
#include "port/system_log.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace mp {

namespace {

// Formats a log record and offers it to a local unix socket. SendToSystemLog supplies local time
// and pid, SyslogDatagram lays out the line, and Send connects anew for each record, so no
// descriptor outlives a call. A failure ends the attempt and is not reported to the caller.
constexpr const char* kLogSocket = "/dev/log";
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

const char* LogSocketPath() {
  const char* aid = std::getenv("MOONPURSE_SYSLOG");
  return aid && *aid ? aid : kLogSocket;
}

// One datagram to the socket; a stream socket (some systems' /dev/log) takes it NUL-ended.
void Send(const std::string& record) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const char* path = LogSocketPath();
  // A path exactly as long as sun_path is refused too, since strcpy also writes the closing NUL.
  if (std::strlen(path) >= sizeof addr.sun_path) return;
  std::strcpy(addr.sun_path, path);
  for (int type : {SOCK_DGRAM, SOCK_STREAM}) {
    int fd = ::socket(AF_UNIX, type | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      std::string bytes = record;
      if (type == SOCK_STREAM) bytes += '\0';
      ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      (void)n;
      ::close(fd);
      return;
    }
    int err = errno;
    ::close(fd);
    // EPROTOTYPE means the socket there is of another type, so only then is the stream try
    // worthwhile.
    if (err != EPROTOTYPE) return;
  }
}

}  // namespace

std::string SyslogDatagram(int priority, const std::tm& t, long pid, std::string_view text) {
  char head[96];
  int month = t.tm_mon >= 0 && t.tm_mon < 12 ? t.tm_mon : 0;
  std::snprintf(head, sizeof head, "<%d>%s %2d %02d:%02d:%02d ", priority, kMonths[month],
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  std::string out = head;
  out += kSyslogIdent;
  out += "[" + std::to_string(pid) + "]: ";
  // Without the cast, bytes from 0x80 up would be negative where char is signed, and would be
  // blanked as control characters.
  for (char c : text) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? ' ' : c;
  return out;
}

void SendToSystemLog(int severity, std::string_view text) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The mask keeps the severity from altering the facility bits: LOG_USER is 8, so severity 3
  // gives priority 11.
  Send(SyslogDatagram(LOG_USER | (severity & LOG_PRIMASK), local, static_cast<long>(::getpid()),
                      text));
}

}  // namespace mp
