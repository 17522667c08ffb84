// The report pipe between a host and a visit's child.
#include "port/visit_report.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

namespace mp {

namespace {

int reportFd = -1;  // the child's end; one per process, set once in the child

}  // namespace

bool OpenReportPipe(ReportPipe& pipe) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  pipe.readFd = fds[0];
  pipe.writeFd = fds[1];
  return true;
}

void SetVisitReport(int fd) { reportFd = fd; }

void ReportVisit(std::string_view text) {
  if (reportFd < 0 || text.size() > PIPE_BUF) return;
  [[maybe_unused]] ssize_t n = ::write(reportFd, text.data(), text.size());
}

std::string TakeReport(int readFd) {
  if (readFd < 0) return "";
  char buf[PIPE_BUF];
  const ssize_t n = ::read(readFd, buf, sizeof buf);
  ::close(readFd);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : "";
}

}  // namespace mp
