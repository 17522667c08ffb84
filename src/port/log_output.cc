// The log's queue and its writes that never wait.
#include "port/log_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace mp {

bool LogOutput::Open(const std::string& path) {
  if (!path.empty()) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                 0644);
    return fd_ >= 0;
  }
  // A pipe or a terminal opened anew has a file description of its own, so making it non-blocking
  // leaves the shell's standard output as it was; a socket cannot be opened again.
  struct stat st;
  if (::fstat(1, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) {
    const int fd = ::open("/proc/self/fd/1", O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
      fd_ = fd;
      return true;
    }
  }
  fd_ = 1;
  const int flags = ::fcntl(1, F_GETFL);
  if (flags >= 0) ::fcntl(1, F_SETFL, flags | O_NONBLOCK);
  return true;
}

void LogOutput::Queue(std::string line) {
  bytes_ += line.size();
  lines_.push_back(std::move(line));
}

void LogOutput::Add(const std::string& line) {
  if (bytes_ + line.size() > kLogQueueBytes) {
    ++dropped_;
    ++droppedInAll_;
  } else {
    Queue(line);
  }
  Flush();
}

void LogOutput::Flush() {
  while (!lines_.empty()) {
    const std::string& line = lines_.front();
    const ssize_t n = ::write(fd_, line.data() + offset_, line.size() - offset_);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n < 0) {  // nobody will read it (a closed pipe, a full disk): the lines are lost
      dropped_ += lines_.size();
      droppedInAll_ += lines_.size();
      lines_.clear();
      bytes_ = 0;
      offset_ = 0;
      return;
    }
    offset_ += static_cast<size_t>(n);
    if (offset_ < line.size()) continue;
    bytes_ -= line.size();
    lines_.pop_front();
    offset_ = 0;
    if (lines_.empty() && dropped_ > 0) {
      Queue("moonpurse: " + std::to_string(dropped_) +
            " log lines dropped while the log was not read\n");
      dropped_ = 0;
    }
  }
}

}  // namespace mp
