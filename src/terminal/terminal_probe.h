// Finding out what the caller's terminal speaks, for a line of the auto profile. Before the ANSI
// notice the door writes a CR, one character that is two bytes in UTF-8 ("é") and a cursor-position
// request (ESC[6n), reads the report, and erases what it wrote (CR, ESC[K). A terminal that decodes
// UTF-8 reports the cursor one column on: modern. One that takes each byte for a character reports
// it two columns on, and one that does not answer within 1.5 s is taken for a BBS terminal: bbs.
// The report is consumed here, and so is whatever the caller typed before it, so neither reaches
// the notice.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/clock.h"
#include "port/line_choice.h"
#include "port/port.h"

namespace mp {

inline constexpr int64_t kProbeWaitMs = 1500;

// The profile of a terminal that reported the cursor at this column after the probe.
TerminalProfile ProfileOfReportedColumn(int column);

// For a port opened on a line of the auto profile, before any visit: probes, settles the port on
// the profile found (the modern terminal layer goes on the line when the terminal is modern), and
// returns it. None, with nothing sent, when the profile was given or there is no caller's line.
std::optional<TerminalProfile> SettleTerminalProfile(Port& port, Clock& clock);

// The line the sysop's console shows for a profile found by asking.
std::string FoundProfileNote(TerminalProfile found);

}  // namespace mp
