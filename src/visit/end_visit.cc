// The goodbye: every visit, orderly or not, ends here.
#include <string>

#include "terminal/output.h"
#include "visit/run_visit.h"

namespace mp {

void ChooseExitMessage(VisitState& v) {
  if (v.PlayerName.empty())
    v.ExitMessage = std::string("TRY AGAIN WHEN YOU HAVE ANSI INSTALLED! ") + '\0';
  else
    v.ExitMessage = "THANKS FOR PLAYING, " + v.PlayerName + ",!  " + '\0';
}

void EndVisit(Terminal& t, VisitState& v) {
  SetColor(t, 7, 0);
  ClearScreen(t);
  PrintBoth(t, v.ExitMessage, "");
  if (v.BbsName.empty()) v.BbsName = "your favorite BBS....please wait...";
  PrintBoth(t, "Now returning to " + v.BbsName + "..." + '\0', ";");
  FlushBoth(t);
  if (v.VisitMode == "REMOTE" && v.CarrierState == "OFF") SetDtr(t.port, 0);
  if (t.port.open) ClosePort(t.port);
}

}  // namespace mp
