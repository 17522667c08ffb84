// The caller's terminal of the tests, on libvterm.
#include "support/caller_screen.h"

#include <array>

#include <vterm.h>

namespace mp::test {
namespace {

// CP437 as Unicode, kept apart from the door's own table so that the tests check it.
constexpr std::array<uint16_t, 256> kCp437 = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// ANSI colour digit -> PC colour number.
constexpr std::array<int, 8> kPcOfAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

// Feed matches this one byte at a time, so the match is complete when its count reaches the
// length, four.
constexpr std::string_view kErase = "\x1b[2J";

// Encodes one code point in one to four bytes; the lead byte tells how many follow. The full block
// 0x2588 takes the three-byte branch: 0xE0 | 0x02, 0x80 | 0x16 and 0x80 | 0x08, which gives E2 96
// 88.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// libvterm hands its answers to this callback; `user` is the replies_ string registered in the
// constructor. Appending lets several answers pile up until TakeReplies.
void KeepReplies(const char* bytes, size_t len, void* user) {
  static_cast<std::string*>(user)->append(bytes, len);
}

// Tests count from 1 and libvterm from 0, so (1, 1) reads its cell (0, 0). The cell starts zeroed
// because the result of the fetch is not looked at.
VTermScreenCell CellAt(VTermScreen* screen, int row, int col) {
  VTermScreenCell cell{};
  VTermPos pos{row - 1, col - 1};
  vterm_screen_get_cell(screen, pos, &cell);
  return cell;
}

}  // namespace

CallerScreen::CallerScreen(Emulation emulation, int rows)
    : emulation_(emulation), vt_(vterm_new(rows, 80)) {
  // UTF-8 input is on for both emulations, since Feed turns the CP437 bytes of a BBS terminal into
  // UTF-8 before libvterm sees them.
  vterm_set_utf8(vt_, 1);
  // libvterm keeps this address, so replies_ must stay in place as long as vt_ lives.
  vterm_output_set_callback(vt_, KeepReplies, &replies_);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_reset(screen_, 1);
}

CallerScreen::~CallerScreen() { vterm_free(vt_); }

std::string CallerScreen::TakeReplies() {
  std::string r;
  r.swap(replies_);
  return r;
}

void CallerScreen::Feed(std::string_view bytes) {
  if (emulation_ == Emulation::Xterm) {
    vterm_input_write(vt_, bytes.data(), bytes.size());
    return;
  }
  std::string out;
  for (char c : bytes) {
    auto b = static_cast<uint8_t>(c);
    // Skipped before the match below, so a NUL in the middle of ESC[2J does not break it.
    if (b == 0) continue;
    // Byte 0xDB goes out as U+2588 in UTF-8. Bytes below 0x7F, controls included, pass unchanged,
    // so escape sequences still work.
    if (b >= 0x7F) {
      AppendUtf8(out, kCp437[b]);
    } else {
      out += c;
    }
    // The count is a member, so a sequence begun in one call can end in the next. The homing
    // sequence goes in right after the final J, ahead of the bytes that follow it, so text after
    // the erase starts at the top left.
    if (c == kErase[eraseMatched_]) {
      if (++eraseMatched_ == static_cast<int>(kErase.size())) {
        out += "\x1b[H";
        eraseMatched_ = 0;
      }
    } else {
      // The byte that breaks a match may itself be the ESC of a new one: ESC ESC [ 2 J must still
      // count as an erase.
      eraseMatched_ = c == kErase[0] ? 1 : 0;
    }
  }
  vterm_input_write(vt_, out.data(), out.size());
}

uint32_t CallerScreen::CodepointAt(int row, int col) const {
  VTermScreenCell cell = CellAt(screen_, row, col);
  return cell.chars[0] == 0 ? 0x20 : cell.chars[0];
}

std::string CallerScreen::Text(int row, int col, int len) const {
  std::string out;
  // Stops at column 80, so a len that runs past the edge gives a shorter text.
  for (int c = col; c < col + len && c <= 80; ++c) AppendUtf8(out, CodepointAt(row, c));
  return out;
}

std::string CallerScreen::RowText(int row) const {
  // On a blank row this falls to 0, and Text then returns an empty string.
  int last = 80;
  while (last > 0 && CodepointAt(row, last) == 0x20) --last;
  return Text(row, 1, last);
}

int CallerScreen::Fg(int row, int col) const {
  VTermScreenCell cell = CellAt(screen_, row, col);
  int bright = cell.attrs.bold ? 8 : 0;
  // Default colours carry no palette number, so they are settled before the index is used. Bold
  // still brightens them: 7 becomes 15, or 0 becomes 8 with light defaults.
  if (VTERM_COLOR_IS_DEFAULT_FG(&cell.fg)) return (lightDefaults_ ? 0 : 7) + bright;
  if (!VTERM_COLOR_IS_INDEXED(&cell.fg)) return -1;
  int idx = cell.fg.indexed.idx;
  // ANSI red is index 1, PC colour 4, and with bold 12. The bright index 9 gives 12 as well, and
  // bold adds nothing more to it.
  if (idx < 8) return kPcOfAnsi[idx] + bright;
  if (idx < 16) return kPcOfAnsi[idx - 8] + 8;
  return -1;
}

int CallerScreen::Bg(int row, int col) const {
  VTermScreenCell cell = CellAt(screen_, row, col);
  // Bold plays no part here; it brightens the foreground alone.
  if (VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) return lightDefaults_ ? 7 : 0;
  if (!VTERM_COLOR_IS_INDEXED(&cell.bg)) return -1;
  int idx = cell.bg.indexed.idx;
  if (idx < 8) return kPcOfAnsi[idx];
  if (idx < 16) return kPcOfAnsi[idx - 8] + 8;
  return -1;
}

bool CallerScreen::Bold(int row, int col) const { return CellAt(screen_, row, col).attrs.bold; }

bool CallerScreen::Blink(int row, int col) const { return CellAt(screen_, row, col).attrs.blink; }

int CallerScreen::CursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

int CallerScreen::CursorCol() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

std::string CallerScreen::Picture() const {
  std::string out;
  // Covers 25 rows whatever the terminal's height, so a status row below them does not enter the
  // comparison.
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      const uint32_t cp = CodepointAt(r, c);
      // A grey A on black comes out as "65/0/7 " and a blank on black as "32/0 ". A blank's
      // foreground is left out because a difference there cannot be seen.
      out += std::to_string(cp) + '/' + std::to_string(Bg(r, c));
      if (cp != 0x20) out += '/' + std::to_string(Fg(r, c)) + (Blink(r, c) ? "b" : "");
      out += ' ';
    }
    out += '\n';
  }
  out += "cursor " + std::to_string(CursorRow()) + ',' + std::to_string(CursorCol()) + '\n';
  return out;
}

uint32_t CallerScreen::Cp437Codepoint(uint8_t byte) { return kCp437[byte]; }

// Unlike Feed, this turns control bytes into glyphs too: 0x01 becomes U+263A. The cast keeps bytes
// from 0x80 up from becoming negative indexes where char is signed.
std::string CallerScreen::Utf8FromCp437(std::string_view cp437) {
  std::string out;
  for (char c : cp437) AppendUtf8(out, kCp437[static_cast<uint8_t>(c)]);
  return out;
}

}  // namespace mp::test
