// The billionaire list: appending an entry, showing the list page by page, and shortening it.
#include "bank/billionaires.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "common/items.h"
#include "common/text.h"
#include "store/data_file.h"
#include "terminal/line_editor.h"
#include "terminal/output.h"
#include "terminal/pause_prompt.h"

namespace mp {
namespace {

constexpr size_t kLeaderWidth = 52;  // name and dots together; every date starts at column 62
constexpr size_t kDateWidth = 10;    // MM-DD-YYYY
constexpr size_t kEmptyListNameWidth = 48;  // from column 12 to the date at column 60
constexpr char kLeaderDot = '\xfa';
constexpr int kPageSize = 10;
constexpr int kFirstEntryRow = 5;
constexpr int kEntryColumn = 10;
constexpr int kRowBelowPage = kFirstEntryRow + kPageSize;
constexpr size_t kKeptEntries = 22;  // a longer list loses its oldest entry when shown

constexpr std::string_view kHeader =
    " PLAYER                         DATE OF LAST $BILLION DEPOSIT ";
constexpr std::string_view kMorePrompt = "PRESS [ENTER] FOR MORE NAMES...";
constexpr std::string_view kNobodyYet = "NOBODY HAS SCORED OVER A BILLION DOLLARS YET! ";
constexpr std::string_view kHint = "BUT YOUR NAME SURE WOULD LOOK GOOD IN HERE... (hint!)";
constexpr std::string_view kCongratulations =
    "CONGRATULATIONS! You've just been added to the BILLIONAIRE list!";

std::string ListPath(const VisitState& v) {
  return PurseDir(v) + std::string(kBillionaireFileName);
}

// The file's lines without their CR LF or LF ends (and any further CRs); a last line without an
// end counts too.
std::vector<std::string_view> Lines(std::string_view content) {
  std::vector<std::string_view> lines;
  for (LineCursor cursor(content); !cursor.AtEnd();) {
    std::string_view line = cursor.Next();
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

// Each entry is two lines, each read as one item. Reading line by line keeps a name that holds
// a comma (and so reads as two items) from shifting every later name into a date.
std::vector<Billionaire> ReadBillionaires(std::string_view content) {
  std::vector<std::string_view> lines = Lines(content);
  std::vector<Billionaire> entries;
  for (size_t i = 0; i < lines.size(); i += 2) {
    Billionaire b;
    b.name = ItemReader(lines[i]).NextText().value_or("");
    if (i + 1 < lines.size()) b.date = ItemReader(lines[i + 1]).NextText().value_or("");
    entries.push_back(std::move(b));
  }
  return entries;
}

namespace {

// The list as it stands, created empty when missing.
std::string ReadOrCreateList(const std::string& path) {
  FileLock lock(path);
  std::optional<std::string> content = ReadFileIfExists(path);
  if (content) return *content;
  ReplaceFileAtomically(path, "");
  return "";
}

// Drops the oldest entry of the file as it is now, read again under the lock, so that an entry
// another node appended while this one showed the list is kept. The other lines stay as they
// were written. A list that another node has already brought down to 22 entries is left alone.
void DropOldestEntry(const std::string& path) {
  FileLock lock(path);
  std::string content = ReadWholeFile(path);
  if (ReadBillionaires(content).size() <= kKeptEntries) return;
  size_t cut = 0;
  for (int line = 0; line < 2 && cut != std::string::npos; ++line) {
    cut = content.find('\n', cut);
    if (cut != std::string::npos) ++cut;
  }
  ReplaceFileAtomically(path, cut == std::string::npos ? std::string() : content.substr(cut));
}

// The name, a dot leader and the date: the date at column 62. A name longer than the leader's
// width is cut so that the date still stands there; only printable bytes of the file are shown.
std::string EntryLine(const Billionaire& b) {
  std::string line = ShownText(b.name, kLeaderWidth);
  line.append(kLeaderWidth - line.size(), kLeaderDot);
  return line + ShownText(b.date, kDateWidth);
}

void ShowEmptyList(Terminal& t, const VisitState& v) {
  PausePrompt(t, kNobodyYet, 12, 15);
  MoveCursor(t, kFirstEntryRow, 12);
  PrintBoth(t, ShownText(v.playerName, kEmptyListNameWidth), ";");
  MoveCursor(t, kFirstEntryRow, 60);
  PrintBoth(t, DateText(TerminalClock(t)), ";");
  PausePrompt(t, kHint, 12, 15);
}

void ShowPages(Terminal& t, const std::vector<Billionaire>& entries) {
  int count = 0;
  for (const Billionaire& b : entries) {
    MoveCursor(t, CursorRow(t), kEntryColumn);
    PrintBoth(t, EntryLine(b), "");
    ++count;
    if (count % kPageSize == 0) {
      MoveCursor(t, 24, 1);
      PrintBoth(t, kMorePrompt, ";");
      ReadCallerLine(t, 1);
      MoveCursor(t, kFirstEntryRow, kEntryColumn);
    }
  }
  // What is left of the previous page below the last one is wiped. Each blank line starts at
  // column 1: one that started at the entry column would run past column 80 and wrap, leaving
  // most of the next row's old entry standing.
  if (count > kPageSize) {
    while (CursorRow(t) < kRowBelowPage) {
      MoveCursor(t, CursorRow(t), 1);
      PrintBoth(t, std::string(72, ' '), "");
    }
  }
}

}  // namespace

void AddBillionaire(Terminal& t, VisitState& v) {
  std::string path = ListPath(v);
  {
    FileLock lock(path);
    AppendToFile(path, v.playerName + "\r\n" + DateText(TerminalClock(t)) + "\r\n");
  }
  v.playerCash = kStartingCash;
  PausePrompt(t, kCongratulations, 2, 5);
}

void ShowBillionaires(Terminal& t, VisitState& v) {
  SetColor(t, 7, 0);
  ClearScreen(t);
  std::string path = ListPath(v);
  std::vector<Billionaire> entries = ReadBillionaires(ReadOrCreateList(path));
  SetColor(t, 0, 4);
  MoveCursor(t, 3, 10);
  PrintBoth(t, kHeader, ";");
  SetColor(t, 7, 0);
  MoveCursor(t, kFirstEntryRow, kEntryColumn);
  if (entries.empty()) {
    ShowEmptyList(t, v);
    return;
  }
  ShowPages(t, entries);
  PausePrompt(t, "", 23, 23);
  if (entries.size() > kKeptEntries) DropOldestEntry(path);
}

}  // namespace mp
