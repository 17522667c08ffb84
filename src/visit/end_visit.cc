// The goodbye: every visit, orderly or not, ends here.
#include <string>

#include "terminal/output.h"
#include "visit/end_visit.h"

namespace mp {

// Every goodbye text ends in one NUL byte, sent with the text as the door has always sent it (a
// terminal shows nothing for it); so do the trap handlers' goodbyes.
void ChooseExitMessage(VisitState& v) {
  if (v.playerName.empty())
    v.exitMessage = std::string("TRY AGAIN WHEN YOU HAVE ANSI INSTALLED! ") + '\0';
  else
    v.exitMessage = "THANKS FOR PLAYING, " + v.playerName + ",!  " + '\0';
}

void EndVisit(Terminal& t, VisitState& v) {
  SetColor(t, 7, 0);
  ClearScreen(t);
  PrintBoth(t, v.exitMessage, "");
  if (v.bbsName.empty()) v.bbsName = "your favorite BBS....please wait...";
  PrintBoth(t, "Now returning to " + v.bbsName + "..." + '\0', ";");  // NUL-ended, as above
  FlushBoth(t);
  AwaitGoodbyeSent(t);  // the goodbye reaches the caller before the hang-up and the exit
  if (v.visitMode == VisitMode::Remote && v.carrierState == CarrierState::Off) HangUpLine(t);
  CloseLine(t);
}

}  // namespace mp
