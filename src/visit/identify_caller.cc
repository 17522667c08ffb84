// Identifying the caller at the start of a visit.
#include "visit/identify_caller.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "bank/score_file.h"
#include "common/run_error.h"
#include "common/text.h"
#include "store/data_file.h"
#include "store/host_paths.h"
#include "terminal/line_editor.h"
#include "terminal/output.h"
#include "visit/drop_files.h"
#include "visit/player_secret.h"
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

std::string AskName(Terminal& t) {
  MoveCursor(t, 12, 1);
  SetColor(t, 7, 0);
  PrintBoth(t, kNamePrompt, ";");
  return ReadCallerLine(t, kNameLength);
}

}  // namespace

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

void IdentifyCaller(Terminal& t, VisitState& v, const CallerLine& line) {
  if (v.dataPath.empty())
    v.dataPath = DataPathOf(GetProgramPath());  // unless the door was given one
  v.dropFilePath = line.dropFilePath;
  SetTimeLimit(t, ReadTimeLeft(line.dropFilePath));
  // A DOOR32.SYS the line could not be read from, or a directory that cannot take the door's
  // files, ends the visit now, through the error log, rather than at the save.
  if (line.failure) throw RunError(*line.failure);
  if (!v.board.empty()) {  // a hosted board's purses, in a folder of its own
    MakeFolder(PurseDir(v));
    CheckWritableDirectory(PurseDir(v));
  }

  ShowAnsiNotice(t);
  if (!line.note.empty()) ShowSysopNote(t, kSysopNoteRow, line.note);
  std::string key = UpperAscii(AwaitNoticeKey(t, v));
  // The key is echoed on both screens; a control key such as ENTER reaches the caller's terminal
  // as it is, but the sysop's screen would show its glyph (a CR is a note), so it is not drawn there.
  if (key.size() == 1 && static_cast<unsigned char>(key[0]) < 32)
    SendString(t, key);
  else
    PrintBoth(t, key, ";");
  if (key == "Q") {
    v.visitMode =
        v.visitMode == VisitMode::Remote ? VisitMode::RefusedRemote : VisitMode::RefusedLocal;
    return;
  }

  std::optional<std::string> fromFile =
      v.givenName ? v.givenName
                  : ReadDropFileName(FindDropFileKind(line.dropFilePath), line.dropFilePath);
  v.playerName = NormaliseName(fromFile ? *fromFile : AskName(t));
  // A name typed at the door's own listener is the caller's only with its password.
  if (!fromFile && v.namesNeedPassword && !AdmitPlayer(t, v)) {
    v.turnedAway = true;
    return;
  }

  if (v.visitMode == VisitMode::Local) ReleaseLine(t);
  LoadScoreTable(v);
}

}  // namespace mp
