// Identifying the caller at the start of a visit.
#include "visit/identify_caller.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "bank/score_file.h"
#include "terminal/line_editor.h"
#include "terminal/output.h"
#include "terminal/terminal_probe.h"
#include "terminal/time_limit.h"
#include "common/host_paths.h"
#include "visit/door32.h"
#include "visit/drop_files.h"
#include "visit/player_secret.h"
#include "common/text.h"
#include "visit/startup_checks.h"
#include "visit/time_left_file.h"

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
constexpr int kSysopNoteRow = 8;  // below the notice

int DigitValue(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

std::string AskName(Terminal& t) {
  MoveCursor(t, 12, 1);
  SetColor(t, 7, 0);
  PrintBoth(t, kNamePrompt, ";");
  return ReadCallerLine(t, kNameLength);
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
    if (FileExists(path) && !DropFileRefused(path)) out.dropFilePath = path;
  }
  // A DOOR32.SYS needs no port digit after it (the file names the line), so a command line that
  // ends in no digit may be the file's name whole.
  const bool digitLast = line.back() >= '0' && line.back() <= '9';
  std::string whole = line.substr(0, line.find_last_not_of(' ') + 1);
  if (out.dropFilePath.empty() && !digitLast && IsDoor32Path(whole) && FileExists(whole) &&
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
  v.visitMode = VisitMode::Undecided;
  SideKey key = AwaitAnyKey(t);
  v.visitMode = key.local ? VisitMode::Local : VisitMode::Remote;
  return key.unit;
}

void IdentifyCaller(Terminal& t, VisitState& v, const std::vector<std::string>& args) {
  v.dataPath = DataPathOf(GetProgramPath());
  CallerCommandLine command = ParseCommandLine(args);
  v.dropFilePath = command.dropFilePath;
  SetTimeLimit(t, ReadTimeLeft(command.dropFilePath));
  std::string lineNote = ApplyDoor32Line(t, command.dropFilePath, command.portNumber);
  OpenLine(t, command.portNumber);
  // Before the caller plays: a directory that cannot take the door's files ends the visit now,
  // through the error log, rather than at the save.
  CheckWritableDirectories(v.dataPath);

  const std::optional<TerminalProfile> found = SettleTerminalProfile(t);

  ShowAnsiNotice(t);
  if (found) lineNote += (lineNote.empty() ? "" : "\n") + FoundProfileNote(*found);
  if (!lineNote.empty()) ShowSysopNote(t, kSysopNoteRow, lineNote);
  std::string key = UpperAscii(AwaitNoticeKey(t, v));
  PrintBoth(t, key, ";");
  if (key == "Q") {
    v.visitMode = v.visitMode == VisitMode::Remote ? VisitMode::RefusedRemote : VisitMode::RefusedLocal;
    return;
  }

  std::optional<std::string> fromFile =
      ReadDropFileName(FindDropFileKind(command.dropFilePath), command.dropFilePath);
  v.playerName = NormaliseName(fromFile ? *fromFile : AskName(t));
  // A name typed at the door's own listener is the caller's only with its password.
  if (!fromFile && v.namesNeedPassword && !AdmitPlayer(t, v)) {
    v.turnedAway = true;
    return;
  }

  if (v.visitMode == VisitMode::Local) {
    CloseLine(t);
    OpenLine(t, 0);
  }
  LoadScoreTable(v);
}

}  // namespace mp
