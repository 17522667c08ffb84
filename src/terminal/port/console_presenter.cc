// The view of the local grid on the sysop's own terminal: frame diffs in ANSI colours and UTF-8.
#include "terminal/port/console_presenter.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace mp {

namespace {

// Code page 437 as Unicode. NUL shows as a blank; the control range shows its PC glyphs.
constexpr std::array<char32_t, 256> kCp437 = {
    0x0020, 0x263a, 0x263b, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25d8, 0x25cb, 0x25d9, 0x2642, 0x2640, 0x266a, 0x266b, 0x263c,  // 08
    0x25ba, 0x25c4, 0x2195, 0x203c, 0x00b6, 0x00a7, 0x25ac, 0x21a8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221f, 0x2194, 0x25b2, 0x25bc,  // 18
    0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x2b, 0x2c, 0x2d, 0x2e, 0x2f,
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x3b, 0x3c, 0x3d, 0x3e, 0x3f,
    0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x4b, 0x4c, 0x4d, 0x4e, 0x4f,
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x5b, 0x5c, 0x5d, 0x5e, 0x5f,
    0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x6b, 0x6c, 0x6d, 0x6e, 0x6f,
    0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x7b, 0x7c, 0x7d, 0x7e,
    0x2302,                                                          // 7F
    0x00c7, 0x00fc, 0x00e9, 0x00e2, 0x00e4, 0x00e0, 0x00e5, 0x00e7,  // 80
    0x00ea, 0x00eb, 0x00e8, 0x00ef, 0x00ee, 0x00ec, 0x00c4, 0x00c5,  // 88
    0x00c9, 0x00e6, 0x00c6, 0x00f4, 0x00f6, 0x00f2, 0x00fb, 0x00f9,  // 90
    0x00ff, 0x00d6, 0x00dc, 0x00a2, 0x00a3, 0x00a5, 0x20a7, 0x0192,  // 98
    0x00e1, 0x00ed, 0x00f3, 0x00fa, 0x00f1, 0x00d1, 0x00aa, 0x00ba,  // A0
    0x00bf, 0x2310, 0x00ac, 0x00bd, 0x00bc, 0x00a1, 0x00ab, 0x00bb,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255d, 0x255c, 0x255b, 0x2510,  // B8
    0x2514, 0x2534, 0x252c, 0x251c, 0x2500, 0x253c, 0x255e, 0x255f,  // C0
    0x255a, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256c, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256b,  // D0
    0x256a, 0x2518, 0x250c, 0x2588, 0x2584, 0x258c, 0x2590, 0x2580,  // D8
    0x03b1, 0x00df, 0x0393, 0x03c0, 0x03a3, 0x03c3, 0x00b5, 0x03c4,  // E0
    0x03a6, 0x0398, 0x03a9, 0x03b4, 0x221e, 0x03c6, 0x03b5, 0x2229,  // E8
    0x2261, 0x00b1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00f7, 0x2248,  // F0
    0x00b0, 0x2219, 0x00b7, 0x221a, 0x207f, 0x00b2, 0x25a0, 0x00a0,  // F8
};

struct Utf8 {
  char bytes[4] = {};
  uint8_t size = 0;
};

// Every CP437 code point lies in the Basic Multilingual Plane, so three bytes suffice.
constexpr Utf8 Encode(char32_t cp) {
  Utf8 u;
  if (cp < 0x80) {
    u.bytes[0] = static_cast<char>(cp);
    u.size = 1;
  } else if (cp < 0x800) {
    u.bytes[0] = static_cast<char>(0xc0 | (cp >> 6));
    u.bytes[1] = static_cast<char>(0x80 | (cp & 0x3f));
    u.size = 2;
  } else {
    u.bytes[0] = static_cast<char>(0xe0 | (cp >> 12));
    u.bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    u.bytes[2] = static_cast<char>(0x80 | (cp & 0x3f));
    u.size = 3;
  }
  return u;
}

constexpr std::array<Utf8, 256> EncodeAll() {
  std::array<Utf8, 256> all{};
  for (size_t i = 0; i < all.size(); ++i) all[i] = Encode(kCp437[i]);
  return all;
}

constexpr std::array<Utf8, 256> kCp437Utf8 = EncodeAll();

// PC colour numbers (black, blue, green, cyan, red, magenta, brown, white) to ANSI colour order.
constexpr std::array<int, 8> kPcToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendMove(std::string& out, int row, int col) {
  out += "\x1b[" + std::to_string(row) + ';' + std::to_string(col) + 'H';
}

// Bright foregrounds as 90-97, which every ANSI terminal shows bright, not merely bold.
void AppendSgr(std::string& out, Attr attr) {
  out += "\x1b[0;";
  if (attr & 0x80) out += "5;";
  const int fg = kPcToAnsi[attr & 7] + ((attr & 8) ? 90 : 30);
  const int bg = kPcToAnsi[(attr >> 4) & 7] + 40;
  out += std::to_string(fg) + ';' + std::to_string(bg) + 'm';
}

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

}  // namespace

std::string_view Cp437ToUtf8(uint8_t byte) {
  const Utf8& u = kCp437Utf8[byte];
  return {u.bytes, u.size};
}

std::string RenderFrameDiff(const LocalScreen* last, const LocalScreen& now) {
  std::string out;
  int atRow = 0, atCol = 0;  // where the terminal's cursor stands; 0 = not known
  int shownAttr = -1;
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenCols; ++c) {
      const Cell& cell = now.At(r, c);
      if (last != nullptr && last->At(r, c) == cell) continue;
      if (r != atRow || c != atCol) AppendMove(out, r, c);
      if (cell.attr != shownAttr) {
        AppendSgr(out, cell.attr);
        shownAttr = cell.attr;
      }
      out += Cp437ToUtf8(cell.ch);
      atRow = r;
      atCol = c + 1;  // past column 80 terminals differ, so the next cell always moves
    }
  }
  AppendMove(out, now.row, now.col);
  return out;
}

void ConsolePresenter::Attach(int fd) {
  fd_ = fd;
  haveLast_ = false;
}

void ConsolePresenter::Present(LocalScreen& now) {
  const int bells = now.bells;
  now.bells = 0;
  if (fd_ < 0) return;
  std::string out;
  if (!haveLast_) out = "\x1b[0m\x1b[2J";
  out += RenderFrameDiff(haveLast_ ? &last_ : nullptr, now);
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
  last_ = now;
  haveLast_ = true;
}

void ConsolePresenter::Detach() {
  if (fd_ >= 0 && haveLast_) {
    // The shell goes on below the last line the door wrote (the goodbye stays in view); from the
    // last row, one line further down.
    std::string out = "\x1b[0m";
    if (last_.row < kScreenRows) {
      AppendMove(out, last_.row + 1, 1);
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
