// The kept writes and their replay on the grid.
#include "screen/lazy_screen.h"

#include <cstring>

#include "screen/ansi_interpreter.h"

namespace mp {

namespace {

// A record is its operation's letter and its operands: a text's length (4 bytes) and bytes, a
// place's row and column, a colour's attribute, or nothing.
enum Op : char {
  kText = 'T',
  kAnsi = 'A',
  kNewLine = 'N',
  kMove = 'M',
  kClear = 'C',
  kColour = 'W',
  kForgetBells = 'B',
};

uint32_t LengthAt(const std::string& kept, size_t at) {
  uint32_t n = 0;
  std::memcpy(&n, kept.data() + at, sizeof n);
  return n;
}

}  // namespace

void LazyScreen::TakeCursorBack() {
  if (!lent_) return;
  cursor_.row = grid_.row;
  cursor_.col = grid_.col;
  cursor_.attr = grid_.attr;
  cursor_.ansi = grid_.ansi;
  lent_ = false;
}

void LazyScreen::Keep(char op, std::string_view operands) {
  lastRecord_ = kept_.size();
  kept_ += op;
  kept_.append(operands);
  if (kept_.size() > kKeptBound) Apply();
}

// Text right after text of the same kind joins its record: both writers take text in pieces
// exactly as they take it whole.
void LazyScreen::KeepText(char op, std::string_view text) {
  if (lastRecord_ == std::string::npos || kept_[lastRecord_] != op) {
    lastRecord_ = kept_.size();
    kept_ += op;
    kept_.append(sizeof(uint32_t), '\0');
  }
  const uint32_t n = LengthAt(kept_, lastRecord_ + 1) + static_cast<uint32_t>(text.size());
  std::memcpy(kept_.data() + lastRecord_ + 1, &n, sizeof n);
  kept_.append(text);
  if (kept_.size() > kKeptBound) Apply();
}

void LazyScreen::SetWriterColor(int fg, int bg) { SetWriterAttr(MakeAttr(fg, bg)); }

void LazyScreen::SetWriterAttr(Attr attr) {
  TakeCursorBack();
  cursor_.attr = attr;
  const char a = static_cast<char>(attr);
  Keep(kColour, std::string_view(&a, 1));
}

void LazyScreen::WriteText(std::string_view text) {
  TakeCursorBack();
  mp::WriteText(cursor_, text);
  KeepText(kText, text);
}

void LazyScreen::NewLine() {
  TakeCursorBack();
  mp::NewLine(cursor_);
  Keep(kNewLine, {});
}

void LazyScreen::MoveTo(int row, int col) {
  TakeCursorBack();
  mp::MoveTo(cursor_, row, col);
  const char place[2] = {static_cast<char>(row), static_cast<char>(col)};
  Keep(kMove, std::string_view(place, 2));
}

void LazyScreen::ClearLocal() {
  TakeCursorBack();
  mp::ClearLocal(cursor_);
  Keep(kClear, {});
}

void LazyScreen::WriteAnsi(std::string_view bytes) {
  TakeCursorBack();
  mp::WriteAnsi(cursor_, bytes);
  KeepText(kAnsi, bytes);
}

void LazyScreen::ForgetBells() {
  if (kept_.empty()) {
    grid_.bells = 0;
  } else if (kept_[lastRecord_] != kForgetBells) {
    Keep(kForgetBells, {});
  }
}

void LazyScreen::Apply() {
  size_t at = 0;
  while (at < kept_.size()) {
    const char op = kept_[at++];
    switch (op) {
      case kText:
      case kAnsi: {
        const uint32_t n = LengthAt(kept_, at);
        at += sizeof n;
        const std::string_view text(kept_.data() + at, n);
        at += n;
        if (op == kText)
          mp::WriteText(grid_, text);
        else
          mp::WriteAnsi(grid_, text);
        break;
      }
      case kNewLine: mp::NewLine(grid_); break;
      case kMove:
        mp::MoveTo(grid_, static_cast<uint8_t>(kept_[at]), static_cast<uint8_t>(kept_[at + 1]));
        at += 2;
        break;
      case kClear: mp::ClearLocal(grid_); break;
      case kColour: grid_.attr = static_cast<Attr>(kept_[at++]); break;
      case kForgetBells: grid_.bells = 0; break;
      default: at = kept_.size(); break;
    }
  }
  applied_ += kept_.size();
  kept_.clear();
  lastRecord_ = std::string::npos;
}

LocalScreen& LazyScreen::Grid() {
  if (!lent_) {
    Apply();
    lent_ = true;
  }
  return grid_;
}

void LazyScreen::Replace(const LocalScreen& screen) {
  kept_.clear();
  lastRecord_ = std::string::npos;
  grid_ = screen;
  lent_ = true;
}

}  // namespace mp
