// The system journal's side of the error log: every record the door adds to ERRMESSA.GES is also
// sent to the system log, so that a data directory the door cannot write still leaves a trace.
// The record is an RFC 3164 datagram, "<PRI>Mmm dd hh:mm:ss moonpurse[PID]: TEXT", written to the
// local syslog socket /dev/log by the door itself rather than through syslog(3), whose socket
// cannot be moved: the test aid MOONPURSE_SYSLOG=PATH names a unix datagram socket that stands in
// for /dev/log.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace mp {

inline constexpr std::string_view kSyslogIdent = "moonpurse";

// The datagram for a priority (facility | severity, as in <syslog.h>), a local time, a pid and a
// text: control characters of the text become blanks, so that a record is one line.
std::string SyslogDatagram(int priority, const std::tm& localTime, long pid, std::string_view text);

// Severities, as <syslog.h> numbers them.
inline constexpr int kSyslogError = 3;
inline constexpr int kSyslogWarning = 4;

// Sends one record at user facility with the given severity, never waiting; a log that cannot be
// reached is passed over.
void SendToSystemLog(int severity, std::string_view text);

}  // namespace mp
