// The console ANSI interpreter of the local screen: a small table-driven machine that turns the bytes
// the door writes to the console into cursor moves, erasures, colours and glyphs on the grid.
#include <algorithm>
#include <array>
#include <type_traits>

#include "screen/ansi_interpreter.h"
#include "screen/pc_colors.h"

namespace mp {

namespace {

enum State : int { kGround = 0, kEscape = 1, kCsi = 2 };
enum class Action { kNone, kPrint, kExecute, kEnterCsi, kParam, kIgnore, kDispatch, kReprocess };

struct Transition {
  int state;
  uint8_t first, last;
  Action action;
  int next;
};

// First match wins within a state. A byte that breaks a sequence ends it and is taken as text.
constexpr std::array kTransitions = {
    Transition{kGround, 0x07, 0x0a, Action::kExecute, kGround},
    Transition{kGround, 0x0d, 0x0d, Action::kExecute, kGround},
    Transition{kGround, 0x1b, 0x1b, Action::kNone, kEscape},
    Transition{kGround, 0x00, 0xff, Action::kPrint, kGround},

    Transition{kEscape, '[', '[', Action::kEnterCsi, kCsi},
    Transition{kEscape, 0x1b, 0x1b, Action::kNone, kEscape},
    Transition{kEscape, 0x00, 0xff, Action::kReprocess, kGround},

    Transition{kCsi, '0', '9', Action::kParam, kCsi},
    Transition{kCsi, ';', ';', Action::kParam, kCsi},
    Transition{kCsi, 0x20, 0x3f, Action::kIgnore, kCsi},  // intermediates and private markers
    Transition{kCsi, 0x40, 0x7e, Action::kDispatch, kGround},
    Transition{kCsi, 0x07, 0x0a, Action::kExecute, kCsi},
    Transition{kCsi, 0x0d, 0x0d, Action::kExecute, kCsi},
    Transition{kCsi, 0x1b, 0x1b, Action::kNone, kEscape},
    Transition{kCsi, 0x00, 0xff, Action::kReprocess, kGround},
};

constexpr int kMaxParams = static_cast<int>(std::tuple_size_v<decltype(AnsiDriver::params)>);
constexpr int kParamMax = 9999;

// The table above looked up once, when the door is compiled: for each state and byte, the index of
// the first transition that matches (every state ends with a catch-all).
constexpr int kStates = 3;
constexpr auto kFirstMatch = [] {
  std::array<std::array<uint8_t, 256>, kStates> at{};
  for (int state = 0; state < kStates; ++state) {
    for (int byte = 0; byte < 256; ++byte) {
      for (size_t i = 0; i < kTransitions.size(); ++i) {
        const Transition& t = kTransitions[i];
        if (t.state == state && byte >= t.first && byte <= t.last) {
          at[state][byte] = static_cast<uint8_t>(i);
          break;
        }
      }
    }
  }
  return at;
}();

const Transition& Find(int state, uint8_t byte) { return kTransitions[kFirstMatch[state][byte]]; }

bool PrintsInGround(char byte) {
  return Find(kGround, static_cast<uint8_t>(byte)).action == Action::kPrint;
}

// A parameter, with `dflt` standing in for one that is missing or 0.
int Param(const AnsiDriver& d, int i, int dflt) {
  const int count = std::min(d.paramCount, kMaxParams);
  return i < count && d.params[i] != 0 ? d.params[i] : dflt;
}

// Both sides of the screen take the same steps; only the grid has cells (and bells) to change.
template <class Screen>
constexpr bool kHasCells = std::is_same_v<Screen, LocalScreen>;

template <class Screen>
void Execute(Screen& s, uint8_t byte) {
  switch (byte) {
    case '\a':
      if constexpr (kHasCells<Screen>) ++s.bells;
      break;
    case '\b': s.col = std::max(1, s.col - 1); break;
    case '\t':
      do PutGlyph(s, ' ', s.ansi.attr);
      while ((s.col - 1) % 8 != 0);
      break;
    case '\n': LineFeed(s, s.ansi.attr); break;
    case '\r': s.col = 1; break;
    default: break;
  }
}

void CollectParam(AnsiDriver& d, uint8_t byte) {
  if (d.paramCount == 0) d.paramCount = 1;  // the first parameter has begun
  if (byte == ';') {
    if (d.paramCount <= kMaxParams) ++d.paramCount;  // one past the cap: the rest is dropped
    return;
  }
  const int i = d.paramCount - 1;
  if (i < kMaxParams) d.params[i] = std::min(d.params[i] * 10 + (byte - '0'), kParamMax);
}

void Sgr(AnsiDriver& d) {
  const int count = std::max(1, std::min(d.paramCount, kMaxParams));  // ESC[m is ESC[0m
  for (int i = 0; i < count; ++i) {
    const int p = d.params[i];
    if (p == 0) {
      d.attr = 0x07;
    } else if (p == 1) {
      d.attr |= 0x08;
    } else if (p == 5) {
      d.attr |= 0x80;
    } else if (p == 7) {
      d.attr = static_cast<Attr>((d.attr & 0x88) | ((d.attr & 0x07) << 4) | ((d.attr >> 4) & 0x07));
    } else if (p >= 30 && p <= 37) {
      d.attr = static_cast<Attr>((d.attr & 0xf8) | kPcAnsiColour[p - 30]);
    } else if (p >= 40 && p <= 47) {
      d.attr = static_cast<Attr>((d.attr & 0x8f) | (kPcAnsiColour[p - 40] << 4));
    }
  }
}

void EraseToEndOfRow(LocalScreen& s) {
  for (int c = s.col; c <= kScreenCols; ++c) s.At(s.row, c) = Cell{' ', s.ansi.attr};
}

template <class Screen>
void Dispatch(Screen& s, uint8_t final) {
  AnsiDriver& d = s.ansi;
  switch (final) {
    case 'H':
    case 'f':
      s.row = std::min(Param(d, 0, 1), kScreenRows);
      s.col = std::min(Param(d, 1, 1), kScreenCols);
      break;
    case 'A': s.row = std::max(1, s.row - Param(d, 0, 1)); break;
    case 'B': s.row = std::min(kScreenRows, s.row + Param(d, 0, 1)); break;
    case 'C': s.col = std::min(kScreenCols, s.col + Param(d, 0, 1)); break;
    case 'D': s.col = std::max(1, s.col - Param(d, 0, 1)); break;
    case 's':
      d.savedRow = s.row;
      d.savedCol = s.col;
      break;
    case 'u':
      s.row = d.savedRow;
      s.col = d.savedCol;
      break;
    case 'J':
      if (Param(d, 0, 0) == 2) {
        if constexpr (kHasCells<Screen>) s.cells.fill(Cell{' ', d.attr});
        s.row = 1;
        s.col = 1;
      }
      break;
    case 'K':
      if constexpr (kHasCells<Screen>)
        if (Param(d, 0, 0) == 0) EraseToEndOfRow(s);
      break;
    case 'm': Sgr(d); break;
    default: break;
  }
}

template <class Screen>
void Step(Screen& s, uint8_t byte) {
  AnsiDriver& d = s.ansi;
  const Transition* t = &Find(d.state, byte);
  if (t->action == Action::kReprocess) t = &Find(kGround, byte);
  switch (t->action) {
    case Action::kPrint: PutGlyph(s, byte, d.attr); break;
    case Action::kExecute: Execute(s, byte); break;
    case Action::kEnterCsi:
      d.params.fill(0);
      d.paramCount = 0;
      break;
    case Action::kParam: CollectParam(d, byte); break;
    case Action::kDispatch: Dispatch(s, byte); break;
    case Action::kNone:
    case Action::kIgnore:
    case Action::kReprocess: break;
  }
  d.state = t->next;
}

// Text between sequences goes onto the grid a row's stretch at a time; everything else byte by byte.
template <class Screen>
void Interpret(Screen& s, std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    if (s.ansi.state == kGround) {
      size_t end = i;
      while (end < bytes.size() && PrintsInGround(bytes[end])) ++end;
      if (end > i) {
        PutGlyphs(s, bytes.substr(i, end - i), s.ansi.attr);
        i = end;
        continue;
      }
    }
    Step(s, static_cast<uint8_t>(bytes[i++]));
  }
}

}  // namespace

void WriteAnsi(LocalScreen& s, std::string_view bytes) { Interpret(s, bytes); }
void WriteAnsi(ScreenCursor& s, std::string_view bytes) { Interpret(s, bytes); }

}  // namespace mp
