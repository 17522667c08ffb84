// The caller's line, settled once before the terminal is made: the options' line, what a
// DOOR32.SYS's first lines say of it, the port digit of the command line, and the terminal's
// profile (asked of the terminal itself when it is auto) become one opened port.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "port/line_choice.h"
#include "port/port.h"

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
// lineGiven: a --line chose the caller's line, so a command line that ends in no digit is the
// drop file's name whole and the port digit is 1 (0 still means no line, a LOCAL visit).
CallerCommandLine ParseCommandLine(const std::vector<std::string>& args, bool lineGiven = false);

// Words after the port digit ("DOOR.SYS 1 extra"): the text after it, for an error; none when the
// digit is last (or there is none).
std::optional<std::string> AfterThePortDigit(const std::vector<std::string>& args);

struct CallerLine {
  Port port;  // opened for the settled line (left unopened when settling failed)
  std::string dropFilePath;
  std::string note;            // for the sysop: what the DOOR32.SYS's line was, the profile found
  std::optional<int> failure;  // the run-error code met while settling; the visit ends with it
  int64_t startedMs = 0;       // the door's start on the clock, before anything was asked
};

// Settles the caller's line for the options' choice and the door's positional arguments, on the
// given clock. Before the terminal is asked anything, the directories the door writes are checked
// (a visit that ends at once with an error is asked nothing); a failure there or in a DOOR32.SYS
// is kept for the visit, which ends with it as it starts.
// dataPath is the data directory to check; "" for the program's own.
CallerLine SettleCallerLine(const LineChoice& options, const std::vector<std::string>& args,
                            Clock& clock, const std::string& dataPath = "");

}  // namespace mp
