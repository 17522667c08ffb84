// The sysop's chat: both sides typing on one screen, each speaker's text on lines of its own,
// then the screen put back.
#include "console/sysop_chat.h"

#include <algorithm>
#include <vector>

#include "console/console.h"
#include "console/status_line.h"
#include "console/time_warnings.h"
#include "port/signals.h"
#include "screen/screen_ansi.h"
#include "terminal/caller_keys.h"
#include "terminal/terminal_parts.h"

namespace mp {

namespace {

constexpr std::string_view kChatTitle = "Chat with the sysop";
constexpr int kTitleColour = 15;

enum class Side { None, Sysop, Caller };

// Who speaks, as both screens name them at the start of a speaker's line.
constexpr std::string_view kSysopLabel = "SYSOP: ";
constexpr std::string_view kCallerLabel = "CALLER: ";

struct Chat {
  std::vector<Cell> line;     // the current row's glyphs from column 1
  int sentAttr = -1;          // the colour the caller's terminal has now
  Side speaker = Side::None;  // whose text the current row holds
  size_t own = 0;  // how many of the row's glyphs the speaker typed on it (its Backspace's reach)
};

// A glyph on both screens at the cursor, in its side's colour.
void Put(TerminalParts& p, Chat& chat, char c, Attr attr) {
  p.screen.attr = attr;
  WriteText(p.screen, std::string_view(&c, 1));
  if (chat.sentAttr != attr) {
    SendString(p.port, CallerSgr(attr));
    chat.sentAttr = attr;
  }
  SendString(p.port, std::string_view(&c, 1));
}

void NextRow(TerminalParts& p, Chat& chat) {
  NewLine(p.screen);
  SendString(p.port, "\r\n");
  chat.line.clear();
  chat.own = 0;
}

void Rubout(TerminalParts& p, Chat& chat) {
  if (chat.line.empty()) return;
  chat.line.pop_back();
  if (chat.own > 0) --chat.own;
  const int col = p.screen.col - 1;
  p.screen.At(p.screen.row, col) = Cell{' ', p.screen.attr};
  p.screen.col = col;
  SendString(p.port, "\b \b");
}

// A printable glyph; at the wrap column the word being typed moves to the next row whole.
void Type(TerminalParts& p, Chat& chat, char c, Attr attr) {
  if (static_cast<int>(chat.line.size()) >= kChatWrapColumn) {
    std::vector<Cell> word;
    auto blank = std::find_if(chat.line.rbegin(), chat.line.rend(),
                              [](const Cell& x) { return x.ch == ' '; });
    if (c != ' ' && blank != chat.line.rbegin() && blank != chat.line.rend()) {
      word.assign(blank.base(), chat.line.end());
      for (size_t i = 0; i < word.size(); ++i) Rubout(p, chat);
    }
    NextRow(p, chat);
    for (const Cell& w : word) {
      Put(p, chat, static_cast<char>(w.ch), w.attr);
      chat.line.push_back(w);
    }
    chat.own = word.size();
    if (c == ' ') return;  // the blank that ended the row is the row's end
  }
  Put(p, chat, c, attr);
  chat.line.push_back(Cell{static_cast<uint8_t>(c), attr});
  ++chat.own;
}

// A change of speaker starts a line of its own, which names who speaks.
void Speak(TerminalParts& p, Chat& chat, Side side, Attr attr) {
  if (chat.speaker == side) return;
  if (!chat.line.empty()) NextRow(p, chat);
  chat.speaker = side;
  for (char c : side == Side::Sysop ? kSysopLabel : kCallerLabel) {
    Put(p, chat, c, attr);
    chat.line.push_back(Cell{static_cast<uint8_t>(c), attr});
  }
  chat.own = 0;
}

// Each side's keys act on its own text only: Backspace from the other side erases nothing.
void TakeKey(TerminalParts& p, Chat& chat, char c, Side side, Attr attr) {
  if (c == '\r') {
    if (chat.speaker == side) NextRow(p, chat);
  } else if (c == '\b' || c == 127) {
    if (chat.speaker == side && chat.own > 0) Rubout(p, chat);
  } else if (static_cast<uint8_t>(c) >= 32) {
    Speak(p, chat, side, attr);
    Type(p, chat, c, attr);
  }
}

void ShowChatScreen(TerminalParts& p, Chat& chat) {
  p.screen.attr = MakeAttr(7, 0);
  ClearLocal(p.screen);
  SendString(p.port, CallerSgr(p.screen.attr) + "\x1b[2J");
  p.screen.attr = MakeAttr(kTitleColour, 1);
  WriteText(p.screen, kChatTitle);
  SendString(p.port, CallerSgr(p.screen.attr) + std::string(kChatTitle));
  p.screen.attr = MakeAttr(7, 0);
  SendString(p.port, CallerSgr(p.screen.attr));
  chat.sentAttr = p.screen.attr;
  NewLine(p.screen);
  NewLine(p.screen);
  SendString(p.port, "\r\n\r\n");
}

bool MustEnd(const TerminalParts& p, const ConsoleState& s) {
  return s.chatEndRequested || p.sysopHangupMarked || p.carrierMarked || HangupSignalled();
}

void Show(Terminal& t) {
  TerminalParts& p = Parts(t);
  FlushOutput(p.port);
  RefreshStatusLine(t);
  p.presenter.Present(p.screen);
}

}  // namespace

int64_t RunSysopChat(Terminal& t) {
  TerminalParts& p = Parts(t);
  ConsoleState* console = ConsoleOf(t);
  if (!console) return 0;
  ConsoleState& s = *console;
  const int64_t started = p.clock->MonotonicMs();
  s.chatRequested = false;
  s.chatEndRequested = false;
  s.inChat = true;
  RestoreWarningRow(t);
  const LocalScreen kept = p.screen;
  Chat chat;
  ShowChatScreen(p, chat);
  int64_t last = p.clock->MonotonicMs();
  while (!MustEnd(p, s)) {
    // The clock stands still: every deadline moves on by the time that passed.
    const int64_t now = p.clock->MonotonicMs();
    ShiftTimersAfterPause(t, now - last);
    last = now;
    bool ended = false;
    while (!ended && p.keyboard.KeyWaiting()) {
      const std::string unit = p.keyboard.ReadUnit();
      if (unit == kKeyEsc) {
        ended = true;
      } else if (unit.size() == 1) {
        TakeKey(p, chat, unit[0], Side::Sysop, MakeAttr(kChatSysopColour, 0));
      }
    }
    if (ended) break;
    // The caller's keys, whole: a cursor or function key types nothing.
    for (const std::string& key : TakeCallerKeys(p.port, p.callerKeys, *p.clock))
      if (key.size() == 1) TakeKey(p, chat, key[0], Side::Caller, MakeAttr(kChatCallerColour, 0));
    if (p.port.GetLine()) p.port.GetLine()->OnWait();
    if (CallerKeyWaiting(p.port, p.callerKeys, *p.clock) || MustEnd(p, s)) continue;
    Show(t);
    // Woken by either side's keys, a lone ESC coming due, and the status line's changes.
    std::optional<int64_t> wake = p.keyboard.EscapeDeadline();
    Earliest(wake, CallerKeyDeadline(p.callerKeys));
    Earliest(wake, NextStatusChangeMs(t));
    Earliest(wake, LineTimerDueMs(p.port, p.clock->MonotonicMs()));
    if (wake) *wake -= p.clock->MonotonicMs();
    if (!PollInputs(p, wake)) break;
  }
  ShiftTimersAfterPause(t, p.clock->MonotonicMs() - last);
  s.inChat = false;
  s.chatEndRequested = false;
  p.screen = kept;
  p.screen.bells = 0;
  SendString(p.port, RenderScreenAnsi(p.screen));
  Show(t);
  return p.clock->MonotonicMs() - started;
}

}  // namespace mp
