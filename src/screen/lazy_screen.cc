// The kept writes, their replay on the grid, and the cursor worked out from them.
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

void ForgetBellsOf(LocalScreen& s) { s.bells = 0; }
void ForgetBellsOf(ScreenCursor&) {}

// The records from `at` to the end written on `s` (the grid, or the cursor alone).
template <class Screen>
void Replay(Screen& s, const std::string& kept, size_t at) {
  while (at < kept.size()) {
    const char op = kept[at++];
    switch (op) {
      case kText:
      case kAnsi: {
        const uint32_t n = LengthAt(kept, at);
        at += sizeof n;
        const std::string_view text(kept.data() + at, n);
        at += n;
        if (op == kText)
          WriteText(s, text);
        else
          WriteAnsi(s, text);
        break;
      }
      case kNewLine: NewLine(s); break;
      case kMove:
        MoveTo(s, static_cast<uint8_t>(kept[at]), static_cast<uint8_t>(kept[at + 1]));
        at += 2;
        break;
      case kClear: ClearLocal(s); break;
      case kColour: s.attr = static_cast<Attr>(kept[at++]); break;
      case kForgetBells: ForgetBellsOf(s); break;
      default: at = kept.size(); break;
    }
  }
}

}  // namespace

void LazyScreen::CursorFromGrid() {
  cursor_.row = grid_->row;
  cursor_.col = grid_->col;
  cursor_.attr = grid_->attr;
  cursor_.ansi = grid_->ansi;
  followed_ = kept_.size();
  placeKnown_ = true;
  place_.row = grid_->row;
  place_.col = grid_->col;
  writer_ = grid_->attr;
}

void LazyScreen::TakeCursorBack() {
  if (!lent_) return;
  CursorFromGrid();
  lent_ = false;
}

void LazyScreen::FollowCursor() const {
  Replay(cursor_, kept_, followed_);
  followed_ = kept_.size();
  placeKnown_ = true;
  place_.row = cursor_.row;
  place_.col = cursor_.col;
}

int LazyScreen::Row() const {
  if (lent_) return grid_->row;
  if (!placeKnown_) FollowCursor();
  return place_.row;
}

int LazyScreen::Col() const {
  if (lent_) return grid_->col;
  if (!placeKnown_) FollowCursor();
  return place_.col;
}

void LazyScreen::TakeRoom() {
  if (kept_.capacity() < kKeptBound) kept_.reserve(kKeptBound);
}

void LazyScreen::Keep(char op, std::string_view operands) {
  lastRecord_ = kept_.size();
  kept_ += op;
  kept_.append(operands);
  if (kept_.size() > kKeptBound) Apply();
}

// Text right after text of the same kind joins its record (both writers take text in pieces
// exactly as they take it whole), unless the cursor was worked out from that record already.
void LazyScreen::KeepText(char op, std::string_view text) {
  if (lastRecord_ == std::string::npos || kept_[lastRecord_] != op || lastRecord_ < followed_) {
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
  writer_ = attr;
  const char a = static_cast<char>(attr);
  Keep(kColour, std::string_view(&a, 1));
}

void LazyScreen::WriteText(std::string_view text) {
  TakeCursorBack();
  if (placeKnown_) mp::WriteText(place_, text);
  KeepText(kText, text);
}

void LazyScreen::NewLine() {
  TakeCursorBack();
  if (placeKnown_) mp::NewLine(place_);
  Keep(kNewLine, {});
}

void LazyScreen::MoveTo(int row, int col) {
  TakeCursorBack();
  mp::MoveTo(place_, row, col);
  placeKnown_ = true;
  const char at[2] = {static_cast<char>(row), static_cast<char>(col)};
  Keep(kMove, std::string_view(at, 2));
}

void LazyScreen::ClearLocal() {
  TakeCursorBack();
  mp::ClearLocal(place_);
  placeKnown_ = true;
  Keep(kClear, {});
}

void LazyScreen::WriteAnsi(std::string_view bytes) {
  TakeCursorBack();
  placeKnown_ = false;
  KeepText(kAnsi, bytes);
}

void LazyScreen::ForgetBells() {
  if (kept_.empty()) {
    if (grid_.Made()) grid_->bells = 0;
  } else if (kept_[lastRecord_] != kForgetBells) {
    Keep(kForgetBells, {});
  }
}

void LazyScreen::Apply() {
  Replay(*grid_, kept_, 0);
  applied_ += kept_.size();
  kept_.clear();
  lastRecord_ = std::string::npos;
  CursorFromGrid();
}

LocalScreen& LazyScreen::Grid() {
  if (!lent_) {
    Apply();
    lent_ = true;
  }
  return *grid_;
}

void LazyScreen::Replace(const LocalScreen& screen) {
  kept_.clear();
  lastRecord_ = std::string::npos;
  *grid_ = screen;
  lent_ = true;
}

}  // namespace mp
