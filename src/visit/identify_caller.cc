// Identifying the caller at the start of a visit.
#include "visit/identify_caller.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "bank/score_file.h"
#include "terminal/line_editor.h"
#include "terminal/output.h"
#include "terminal/port/host_services.h"
#include "terminal/port/port.h"
#include "terminal/traps.h"
#include "visit/door32.h"
#include "visit/drop_files.h"

namespace mp {

namespace {

constexpr std::array<std::string_view, 4> kNoticeLines = {
    "NOTICE!!  MOONPURSE REQUIRES PLAYER TO HAVE ANSI.SYS DRIVER INSTALLED!",
    "If you don't, please press [Q] now to Quit!",
    "",
    "(If you DO have ANSI installed, the next line will be blinking red)  ",
};
constexpr std::string_view kNoticeLastLine = "Press [Q] to Quit, or [ENTER] to Play...";
constexpr std::string_view kNamePrompt = "ENTER YOUR NAME OR HANDLE:  ";
constexpr int kNameLength = 16;
constexpr int kBlinkingRed = 20;
// What the sysop's keyboard makes of an escape sequence it does not know: not a key press.
const std::string kIgnoredKey("\0\0", 2);

std::string UpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

int DigitValue(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

std::string AskName(Terminal& t) {
  MoveCursor(t, 12, 1);
  SetColor(t, 7, 0);
  PrintBoth(t, kNamePrompt, ";");
  std::string name;
  ReadCallerLine(t, name, kNameLength);
  return name;
}

}  // namespace

CallerCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  std::string line;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) line += ' ';
    line += args[i];
  }
  line.erase(0, std::min(line.find_first_not_of(' '), line.size()));
  CallerCommandLine out;
  if (line.empty()) return out;
  out.portNumber = DigitValue(line.back());
  if (line.size() > 1) {
    std::string path = line.substr(0, line.size() - 1);
    path.erase(path.find_last_not_of(' ') + 1);
    if (FileExists(path) == 0 && !DropFileRefused(path)) out.dropFilePath = path;
  }
  // A DOOR32.SYS needs no port digit after it (the file names the line), so a command line that
  // ends in no digit may be the file's name whole.
  const bool digitLast = line.back() >= '0' && line.back() <= '9';
  std::string whole = line.substr(0, line.find_last_not_of(' ') + 1);
  if (out.dropFilePath.empty() && !digitLast && IsDoor32Path(whole) && FileExists(whole) == 0 &&
      !DropFileRefused(whole))
    out.dropFilePath = whole;
  return out;
}

std::string DataPathOf(const std::string& programPath) {
  size_t slash = programPath.rfind('/');
  return slash == std::string::npos ? "" : programPath.substr(0, slash + 1);
}

void ShowAnsiNotice(Terminal& t) {
  SetColor(t, 7, 0);
  ClearScreen(t);
  for (std::string_view line : kNoticeLines) PrintBoth(t, line, "");
  SetColor(t, kBlinkingRed, 0);
  PrintBoth(t, "", "");
  PrintBoth(t, kNoticeLastLine, ";");
  SetColor(t, 2, 0);
}

std::string AwaitNoticeKey(Terminal& t, VisitState& v) {
  std::string key;
  v.VisitMode = "";
  ArmInactivity(t);
  FlushBoth(t);
  for (;;) {
    if (t.keyboard.KeyWaiting()) {
      std::string unit = t.keyboard.ReadUnit();
      if (unit != kIgnoredKey) {
        key = unit;
        v.VisitMode = "LOCAL";
      }
    }
    if (CharsWaiting(t.port) > 0) {
      key = std::string(1, ReadChar(t.port));
      v.VisitMode = "REMOTE";
    }
    if (!v.VisitMode.empty()) break;
    WaitForInput(t, t.traps.inactivityDeadline);
    StepBoundary(t);
  }
  DisarmInactivity(t);
  return key;
}

void IdentifyCaller(Terminal& t, VisitState& v, const std::vector<std::string>& args) {
  v.DataPath = DataPathOf(GetProgramPath());
  CallerCommandLine command = ParseCommandLine(args);
  std::string lineNote = ApplyDoor32Line(t, command.dropFilePath, command.portNumber);
  OpenPort(t.port, command.portNumber, 0, 8, 0, 0, 1);

  ShowAnsiNotice(t);
  if (!lineNote.empty()) ShowSysopNote(t.screen, lineNote);
  std::string key = UpperAscii(AwaitNoticeKey(t, v));
  PrintBoth(t, key, ";");
  if (key == "Q") {
    v.VisitMode = v.VisitMode == "REMOTE" ? "NO ANSI R" : "NO ANSI L";
    return;
  }

  std::optional<std::string> fromFile =
      ReadDropFileName(FindDropFileKind(command.dropFilePath), command.dropFilePath);
  v.PlayerName = NormaliseName(fromFile ? *fromFile : AskName(t));

  if (v.VisitMode == "LOCAL") {
    ClosePort(t.port);
    OpenPort(t.port, 0, 0, 0, 0, 0, 0);
  }
  LoadScoreTable(v);
}

}  // namespace mp
