// What a visit a host runs tells the host when it ends (the caller's balances, for the host's log
// line), through a pipe the host opens for that child: the child writes one short text before it
// exits, the host reads it when it reaps the child.
#pragma once

#include <string>
#include <string_view>

namespace mp {

struct ReportPipe {
  int readFd = -1, writeFd = -1;
};

// A pipe, both ends close-on-exec and non-blocking; false when none could be made.
bool OpenReportPipe(ReportPipe& pipe);

// In the child: where ReportVisit writes (-1: nowhere, as under a BBS).
void SetVisitReport(int fd);

// One write of the text (at most a pipe's atomic size) to the host; nothing without a pipe.
void ReportVisit(std::string_view text);

// In the host: what the child wrote (nothing when it wrote nothing), and the read end closed.
std::string TakeReport(int readFd);

}  // namespace mp
