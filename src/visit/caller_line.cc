// Settling the caller's line.
#include "visit/caller_line.h"

#include <algorithm>

#include "common/run_error.h"
#include "store/host_paths.h"
#include "terminal/terminal_probe.h"
#include "visit/door32.h"
#include "visit/drop_files.h"
#include "visit/identify_caller.h"
#include "visit/startup_checks.h"

namespace mp {

namespace {

int DigitValue(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

}  // namespace

CallerCommandLine ParseCommandLine(const std::vector<std::string>& args, bool lineGiven) {
  std::string line;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) line += ' ';
    line += args[i];
  }
  line.erase(0, std::min(line.find_first_not_of(' '), line.size()));
  CallerCommandLine out;
  if (line.empty()) return out;  // no drop file and no digit: no line, even with a --line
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
  if (lineGiven && !digitLast) {  // the line the options chose, with the drop file named whole
    out.portNumber = 1;
    out.dropFilePath = FileExists(whole) && !DropFileRefused(whole) ? whole : "";
  }
  return out;
}

std::optional<std::string> AfterThePortDigit(const std::vector<std::string>& args) {
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i].size() != 1 || args[i][0] < '0' || args[i][0] > '9') continue;
    std::string rest;
    for (size_t j = i + 1; j < args.size(); ++j) rest += (j > i + 1 ? " " : "") + args[j];
    return rest;
  }
  return std::nullopt;
}

CallerLine SettleCallerLine(const LineChoice& options, const std::vector<std::string>& args,
                            Clock& clock, const std::string& dataPath) {
  CallerLine line;
  line.startedMs = clock.MonotonicMs();
  const CallerCommandLine command =
      ParseCommandLine(args, options.kind != LineChoice::Kind::Default);
  line.dropFilePath = command.dropFilePath;
  LineChoice choice = options;
  int portNumber = command.portNumber;
  try {
    line.note = ApplyDoor32Line(choice, command.dropFilePath, portNumber);
  } catch (const RunError& e) {
    line.port.SetChoice(choice);  // no line was opened: the port stays as it was
    line.failure = e.code;
    return line;
  }
  line.port.clock = &clock;
  OpenPort(line.port, choice, portNumber);
  try {
    CheckWritableDirectories(dataPath.empty() ? DataPathOf(GetProgramPath()) : dataPath);
  } catch (const RunError& e) {
    line.failure = e.code;
    return line;
  }
  if (const std::optional<TerminalProfile> found = SettleTerminalProfile(line.port, clock))
    line.note += (line.note.empty() ? "" : "\n") + FoundProfileNote(*found);
  return line;
}

}  // namespace mp
