// A caller who follows a script over the real binary: each step waits for a prompt (and the input
// field drawn after it), then types. The fault and load tests replay one script many times, with
// the line hung up after the k-th byte the door sends, or by a hundred callers at once.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "support/door_process.h"
#include "support/prompts.h"

namespace mp::test {

struct ScriptStep {
  std::string prompt;  // raw bytes to wait for, after what the last step saw
  std::string keys;    // typed once the prompt is there
  bool field = true;   // the prompt is followed by an input field, which must be drawn first
};

// The visit the fault tests replay: the notice, the name BOB, Lucky Dice (a bet of 10, two rolls),
// Hangman left at once, the top ten (menu 5), the billionaire list (menu 6), and "7".
std::vector<ScriptStep> FullVisitScript();
// The steps from the notice to the menu, for the name given.
std::vector<ScriptStep> ToMenuScript(const std::string& name);
// The same at the door's own listener, for a new name: its password chosen (typed twice) after it.
std::vector<ScriptStep> HostToMenuScript(const std::string& name,
                                         const std::string& password = "secret");
// Lucky Dice from the menu: a bet of `bet`, `rolls` rolls, then "*".
std::vector<ScriptStep> DiceScript(int bet, int rolls);

struct ScriptOutcome {
  bool completed = false;  // every step was played
  bool hungUp = false;     // the line was closed after hangUpAfter bytes
  size_t failedStep = 0;   // the step whose prompt did not come, when neither
};

// Plays the steps, the first prompt looked for from byte `from` of what the caller received.
// Once the caller has received hangUpAfter bytes the line is closed and the script stops.
ScriptOutcome PlayScript(DoorProcess& door, const std::vector<ScriptStep>& steps,
                         size_t hangUpAfter = std::numeric_limits<size_t>::max(),
                         int stepTimeoutMs = 10000, size_t from = 0);

// Every file of the directory with its content.
std::map<std::string, std::string> Snapshot(const DataDir& dir);

// Processes still running from the directory's door binary.
std::vector<pid_t> DoorsRunningFrom(const DataDir& dir);

// Peak resident memory (VmHWM) of a running process in kB; -1 when it cannot be read.
long PeakRssKb(pid_t pid);

}  // namespace mp::test
