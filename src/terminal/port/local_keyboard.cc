// The sysop's keyboard: the door's own terminal in raw mode, its key sequences decoded into the
// PC's key units (one byte, or a zero byte and a scan code).
#include "terminal/port/local_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "terminal/port/signals.h"

namespace mp {

namespace {

constexpr char kEsc = 0x1b;
constexpr size_t kMaxSequence = 16;  // longer than any key sends; a longer run is one unknown key
constexpr size_t kMaxQueued = 1024;
constexpr int kMaxReadsPerPump = 16;  // a paste cannot hold the door in one pump

enum Scan : uint8_t {
  kF1 = 59, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10,
  kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80, kPgDn = 81,
  kIns = 82, kDel = 83,
};

// ESC [ <letter> and ESC O <letter> (what xterm sends in either cursor-key mode).
struct LetterKey {
  char final;
  uint8_t scan;
};
constexpr std::array kLetterKeys = {
    LetterKey{'A', kUp},   LetterKey{'B', kDown}, LetterKey{'C', kRight}, LetterKey{'D', kLeft},
    LetterKey{'H', kHome}, LetterKey{'F', kEnd},  LetterKey{'P', kF1},    LetterKey{'Q', kF2},
    LetterKey{'R', kF3},   LetterKey{'S', kF4},
};

// ESC [ <number> ~ (VT220 editing and function keys).
struct TildeKey {
  int number;
  uint8_t scan;
};
constexpr std::array kTildeKeys = {
    TildeKey{1, kHome},  TildeKey{2, kIns},   TildeKey{3, kDel},   TildeKey{4, kEnd},
    TildeKey{5, kPgUp},  TildeKey{6, kPgDn},  TildeKey{7, kHome},  TildeKey{8, kEnd},
    TildeKey{11, kF1},   TildeKey{12, kF2},   TildeKey{13, kF3},   TildeKey{14, kF4},
    TildeKey{15, kF5},   TildeKey{17, kF6},   TildeKey{18, kF7},   TildeKey{19, kF8},
    TildeKey{20, kF9},   TildeKey{21, kF10},
};

// ESC [ [ <letter>: F1-F5 on the Linux console.
constexpr std::string_view kLinuxConsoleF = "ABCDE";

std::string Extended(uint8_t scan) { return std::string{'\0', static_cast<char>(scan)}; }
const std::string kUnknownKey(2, '\0');

uint8_t LetterScan(char final) {
  for (const LetterKey& k : kLetterKeys)
    if (k.final == final) return k.scan;
  return 0;
}

uint8_t TildeScan(int number) {
  for (const TildeKey& k : kTildeKeys)
    if (k.number == number) return k.scan;
  return 0;
}

// The key of a complete CSI sequence: `body` is what stands between "ESC [" and the final byte.
// Modifier parameters (ESC [ 1 ; 5 A) are dropped: Ctrl-Up is Up.
uint8_t CsiScan(std::string_view body, char final) {
  if (body.size() == 1 && body[0] == '[') {
    const size_t i = kLinuxConsoleF.find(final);
    return i == std::string_view::npos ? 0 : static_cast<uint8_t>(kF1 + i);
  }
  int first = 0;
  for (char c : body) {
    if (c < '0' || c > '9') break;
    if (first < 1000) first = first * 10 + (c - '0');  // no key has a longer number
  }
  return final == '~' ? TildeScan(first) : LetterScan(final);
}

// Decodes the sequence that starts with ESC at bytes[0]; returns the bytes it took.
size_t DecodeEscape(std::string_view bytes, std::vector<std::string>& units) {
  if (bytes.size() < 2 || (bytes[1] != '[' && bytes[1] != 'O')) {
    units.emplace_back(1, kEsc);
    return 1;
  }
  if (bytes[1] == 'O') {
    if (bytes.size() < 3) {
      units.push_back(kUnknownKey);
      return 2;
    }
    const uint8_t scan = LetterScan(bytes[2]);
    units.push_back(scan ? Extended(scan) : kUnknownKey);
    return 3;
  }
  size_t i = 2;
  if (i < bytes.size() && bytes[i] == '[') ++i;  // the Linux console's F1-F5
  for (; i < bytes.size() && i < kMaxSequence; ++i) {
    const auto b = static_cast<uint8_t>(bytes[i]);
    if (b >= 0x40 && b <= 0x7e) {
      const uint8_t scan = CsiScan(bytes.substr(2, i - 2), static_cast<char>(b));
      units.push_back(scan ? Extended(scan) : kUnknownKey);
      return i + 1;
    }
    if (b < 0x20 || b > 0x3f) break;  // not a parameter or intermediate: the sequence is broken
  }
  units.push_back(kUnknownKey);
  return i;
}

}  // namespace

std::vector<std::string> DecodeKeys(std::string_view bytes) {
  std::vector<std::string> units;
  size_t i = 0;
  while (i < bytes.size()) {
    if (bytes[i] == kEsc) {
      i += DecodeEscape(bytes.substr(i), units);
    } else if (bytes[i] == '\0') {
      units.push_back(Extended(3));  // Ctrl-@, as the PC reports it
      ++i;
    } else {
      units.emplace_back(1, bytes[i]);
      ++i;
    }
  }
  return units;
}

// Raw as cfmakeraw makes it, and ISIG off so ^C is a key. Output post-processing stays off too:
// the presenter writes exact bytes.
void LocalKeyboard::Attach(int fd) {
  fd_ = fd;
  saved_ = false;
  queue_.clear();
  if (fd < 0 || tcgetattr(fd, &original_) != 0) return;
  RegisterTtyRestore(fd, original_);
  termios raw = original_;
  raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~OPOST;
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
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
    for (std::string& unit : DecodeKeys(std::string_view(buf, static_cast<size_t>(n)))) {
      if (queue_.size() < kMaxQueued) queue_.push_back(std::move(unit));
    }
  }
}

bool LocalKeyboard::KeyWaiting() {
  if (queue_.empty()) Pump();
  return !queue_.empty();
}

std::string LocalKeyboard::ReadUnit() {
  if (!KeyWaiting()) return "";
  std::string unit = std::move(queue_.front());
  queue_.erase(queue_.begin());
  return unit;
}

void LocalKeyboard::Restore() {
  if (saved_) tcsetattr(fd_, TCSADRAIN, &original_);
  saved_ = false;
}

}  // namespace mp
