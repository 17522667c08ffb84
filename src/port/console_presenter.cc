// The view of the local grid on the sysop's own terminal: the frame diffs written to its descriptor.
#include "port/console_presenter.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "port/signals.h"
#include "screen/cp437.h"
#include "screen/frame_diff.h"

namespace mp {

namespace {

enum class WriteResult { Done, Stalled, Gone };

// Hands bytes to the sysop's terminal (a non-blocking descriptor): waits up to a second while it
// is slow, then gives up on this frame rather than holding the caller's visit.
WriteResult WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      const int ready = poll(&p, 1, 1000);
      if (ready == 0) return WriteResult::Stalled;
      if (ready < 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return WriteResult::Gone;
    } else {
      return WriteResult::Gone;
    }
  }
  return WriteResult::Done;
}

constexpr int kMaxBellsPerPresent = 3;
constexpr int kStatusRow = kScreenRows + 1;
constexpr const char* kStatusSgr = "\x1b[0;30;47m";  // black on white, apart from the mirror

int TerminalRows(int fd) {
  winsize ws{};
  if (fd < 0 || ::ioctl(fd, TIOCGWINSZ, &ws) != 0) return 0;
  return ws.ws_row;
}

}  // namespace

void ConsolePresenter::Attach(int fd) {
  if (fd >= 0) WatchTerminalSize();
  fd_ = fd;
  rows_ = TerminalRows(fd);
  haveLast_ = false;
  statusShown_ = false;
}

bool ConsolePresenter::SetStatus(const std::string& text) {
  if (!HasStatusRow()) return false;
  std::string cut = text.substr(0, kScreenCols);
  cut.resize(kScreenCols, ' ');
  if (cut == status_ && statusShown_) return false;
  status_ = std::move(cut);
  statusShown_ = false;
  return true;
}

void ConsolePresenter::Present(LocalScreen& now) {
  const int bells = now.bells;
  now.bells = 0;
  if (fd_ < 0) return;
  if (TakeTerminalResized()) {
    // A terminal that changed size may have a status row now (or no longer), and what it shows
    // is not known: the frame is drawn whole.
    rows_ = TerminalRows(fd_);
    haveLast_ = false;
    statusShown_ = false;
  }
  std::string out;
  if (!haveLast_) out = "\x1b[0m\x1b[2J";
  const bool drawStatus = HasStatusRow() && !status_.empty() && (!statusShown_ || !haveLast_);
  if (drawStatus) {
    AppendMove(out, kStatusRow, 1);
    out += kStatusSgr;
    // The last column is left alone: a terminal scrolls when its bottom corner is written.
    out += Cp437TextToUtf8(std::string_view(status_).substr(0, kScreenCols - 1));
  }
  out += RenderFrameDiff(haveLast_ ? &*last_ : nullptr, now);
  out.append(static_cast<size_t>(std::min(bells, kMaxBellsPerPresent)), '\a');
  switch (WriteAll(fd_, out)) {
    case WriteResult::Done: break;
    case WriteResult::Stalled:
      haveLast_ = false;  // what the terminal shows is unknown: the next present draws it whole
      return;
    case WriteResult::Gone:
      fd_ = -1;  // the sysop's terminal went away; the console goes on headless
      return;
  }
  *last_ = now;
  haveLast_ = true;
  if (drawStatus) statusShown_ = true;
}

void ConsolePresenter::Detach() {
  if (fd_ >= 0 && haveLast_) {
    // The shell goes on below the last line the door wrote (the goodbye stays in view); from the
    // last row, one line further down.
    std::string out = "\x1b[0m";
    if (statusShown_) {
      AppendMove(out, kStatusRow, 1);
      out += "\x1b[2K";  // the status line goes with the door
    }
    if (last_->row < kScreenRows) {
      AppendMove(out, last_->row + 1, 1);
    } else {
      AppendMove(out, kScreenRows, 1);
      out += "\r\n";
    }
    WriteAll(fd_, out);
  }
  fd_ = -1;
  haveLast_ = false;
}

}  // namespace mp
