// The caller's terminal for the tests: an 80 x 25 ANSI terminal (libvterm) fed the raw bytes the
// door sends to the caller, with the habits of a BBS terminal (or, asked for, of an xterm), read
// back as cells with PC colours.
//
// What a BBS terminal does with the bytes, so tests can rely on it:
// - bytes 0x80-0xFF and 0x7F are CP437 characters and stand as their Unicode glyphs;
// - bytes below 0x20 stay controls (ESC, CR, LF, BS, BEL, ...); NUL is ignored;
// - ESC[2J erases the screen and homes the cursor, as ANSI.SYS does (also when the sequence is
//   split across two Feed calls);
// An xterm-like terminal takes the bytes as UTF-8 and erases without homing, as libvterm does.
// Either answers a cursor-position request (ESC[6n) as a terminal would; Replies() has the answer.
// - colours come back as PC colour numbers: Fg 0-15 with SGR 1 making 0-7 bright (ANSI 31 +
//   bold = 12), Bg 0-7; the default colours after SGR 0 are 7 on 0. Blink is reported apart.
// Rows and columns count from 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace mp::test {

enum class Emulation { BbsTerminal, Xterm };

class CallerScreen {
 public:
  // rows: the terminal's height (a sysop's terminal with a status row under the 25 of the door).
  explicit CallerScreen(Emulation emulation = Emulation::BbsTerminal, int rows = 25);
  ~CallerScreen();
  CallerScreen(const CallerScreen&) = delete;
  CallerScreen& operator=(const CallerScreen&) = delete;

  // The terminal's own default colours become black on white (stock xterm's, and every light
  // theme's) instead of the PC's grey on black: what the door leaves to the defaults shows so.
  void UseLightDefaults() { lightDefaults_ = true; }

  void Feed(std::string_view bytes);
  // What the terminal has sent back since the last call (the answers to requests).
  std::string TakeReplies();

  // The row as UTF-8, without its trailing blanks.
  std::string RowText(int row) const;
  // len cells from (row, col) as UTF-8, blanks included.
  std::string Text(int row, int col, int len) const;
  // The Unicode character of a cell; a blank (U+0020) for a cell never written.
  uint32_t CodepointAt(int row, int col) const;
  int Fg(int row, int col) const;  // 0-15; -1 for a colour outside the 16 PC colours
  int Bg(int row, int col) const;  // 0-7 (8-15 for a bright background); -1 outside them
  bool Bold(int row, int col) const;
  bool Blink(int row, int col) const;
  int CursorRow() const;
  int CursorCol() const;
  // What the caller sees, as one text to compare: every cell's character and background, the
  // foreground and blink of every cell that is not blank, and the cursor. Two screens that look
  // the same give the same picture.
  std::string Picture() const;

  // The Unicode character of a CP437 byte (0x00-0x1F as their glyphs too), and CP437 text as
  // UTF-8: for writing expected texts with the door's own bytes.
  static uint32_t Cp437Codepoint(uint8_t byte);
  static std::string Utf8FromCp437(std::string_view cp437);

 private:
  Emulation emulation_;
  std::string replies_;
  VTerm* vt_;
  VTermScreen* screen_;
  int eraseMatched_ = 0;  // bytes of ESC[2J seen so far at the end of the stream
  bool lightDefaults_ = false;
};

}  // namespace mp::test
