// The sysop's keyboard: the door's own terminal in raw mode, read without waiting, its bytes
// handed to the key decoder.
#include "port/local_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "port/raw_mode.h"
#include "port/signals.h"

namespace mp {

namespace {

constexpr int kMaxReadsPerPump = 16;  // a paste cannot hold the door in one pump

}  // namespace

// Raw as cfmakeraw makes it, and ISIG off so ^C is a key. Output post-processing stays off too:
// the presenter writes exact bytes.
void LocalKeyboard::Attach(int fd) {
  fd_ = fd;
  saved_ = false;
  keys_.Reset();
  if (fd < 0 || tcgetattr(fd, &original_) != 0) return;
  RegisterTtyRestore(fd, original_);
  termios raw = RawMode(original_);
  raw.c_cflag &= ~(CSIZE | PARENB);  // the sysop's own terminal: eight clean bits
  raw.c_cflag |= CS8;
  saved_ = tcsetattr(fd, TCSADRAIN, &raw) == 0;
}

// Reads only what poll() reports, so the descriptor can stay blocking for the presenter's writes.
// A terminal that hung up is let go, so that no wait keeps waking on it.
void LocalKeyboard::Pump() {
  char buf[256];
  for (int reads = 0; fd_ >= 0 && reads < kMaxReadsPerPump; ++reads) {
    pollfd p{fd_, POLLIN, 0};
    const int ready = poll(&p, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return;
    if (!(p.revents & POLLIN)) {
      Restore();
      fd_ = -1;
      return;
    }
    const ssize_t n = read(fd_, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      Restore();
      fd_ = -1;
      return;
    }
    Take(std::string_view(buf, static_cast<size_t>(n)));
  }
}

void LocalKeyboard::Take(std::string_view bytes) {
  keys_.Feed(bytes, clock_ ? clock_->MonotonicMs() : 0);
}

std::optional<int64_t> LocalKeyboard::EscapeDeadline() const {
  if (!clock_) return std::nullopt;
  return keys_.Deadline();
}

bool LocalKeyboard::KeyWaiting() {
  if (!keys_.HasKey()) Pump();
  // Without a clock a held sequence is over as soon as it is asked about.
  keys_.ExpireIfOverdue(clock_ ? clock_->MonotonicMs() : std::numeric_limits<int64_t>::max());
  return keys_.HasKey();
}

std::string LocalKeyboard::ReadUnit() {
  if (!KeyWaiting()) return "";
  return keys_.Take();
}

void LocalKeyboard::Restore() {
  if (saved_) tcsetattr(fd_, TCSADRAIN, &original_);
  saved_ = false;
}

}  // namespace mp
