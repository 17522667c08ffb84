// The first step of a visit: where the data files are, which port the caller is on, whether the
// visit is played remotely or at the local keyboard (the side of the first key at the ANSI
// notice), the caller's name, and the balance the score file holds for it.
#pragma once

#include <string>
#include <vector>

#include "common/visit_state.h"
#include "terminal/terminal.h"

namespace mp {

// What the BBS's command line says: the drop file (as typed, "" when none exists by that name) and
// the port digit, the command line's last character.
struct CallerCommandLine {
  std::string dropFilePath;
  int portNumber = 0;
};

// args are the door's positional arguments; they are joined with blanks, so "path 2" may come as
// one argument or two, and "path2" works too. A command line that ends in no digit and is whole
// the name of an existing DOOR32.SYS names that file (its port digit is not used; see door32.h).
CallerCommandLine ParseCommandLine(const std::vector<std::string>& args);

// The program's directory in its real case, with its trailing "/".
std::string DataPathOf(const std::string& programPath);

// The notice and the first-key wait, apart so that they can be tested on a fake line. The wait
// sets visitMode to the side that answered (the caller's line wins when both answer in one pass)
// and returns the key.
void ShowAnsiNotice(Terminal& t);
std::string AwaitNoticeKey(Terminal& t, VisitState& v);

// Sets dataPath (the program's directory, unless one is set already: --data), opens the port,
// settles visitMode (Remote, Local, or RefusedRemote/RefusedLocal for a "Q" at the notice, after
// which nothing else is done), playerName, playerCash and the score table.
void IdentifyCaller(Terminal& t, VisitState& v, const std::vector<std::string>& args);

}  // namespace mp
