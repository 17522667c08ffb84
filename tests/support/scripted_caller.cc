// The scripted caller of the fault and load tests.
#include "support/scripted_caller.h"

#include <dirent.h>
#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace mp::test {

namespace {

// What ReadCallerLine draws first: the field's black-on-white slots.
const std::string kFieldStart = "\x1b[47m _ ";

}  // namespace

// The notice step has field set to false, so its key goes out as soon as the text is there; the
// name step keeps the default and also waits for kFieldStart.
std::vector<ScriptStep> ToMenuScript(const std::string& name) {
  return {
      {"Press [Q] to Quit, or [ENTER] to Play...", "\r", false},
      {"ENTER YOUR NAME OR HANDLE:  ", name + "\r"},
  };
}

std::vector<ScriptStep> HostToMenuScript(const std::string& name, const std::string& password) {
  std::vector<ScriptStep> s = ToMenuScript(name);
  s.push_back({"CHOOSE A PASSWORD:  ", password + "\r"});
  s.push_back({"TYPE IT AGAIN:  ", password + "\r"});
  return s;
}

std::vector<ScriptStep> DiceScript(int bet, int rolls) {
  std::vector<ScriptStep> s = {
      {kMenuPrompt, "2"},
      {"ENTER YOUR COMMAND : ", "B"},
      {"ENTER A NEW BET (0 -", std::to_string(bet) + "\r"},
  };
  // With a bet of 10 and 2 rolls the keys are 2, B, 10 and CR, CR, CR, then *: six steps in all.
  for (int i = 0; i < rolls; ++i) s.push_back({"ENTER YOUR COMMAND : ", "\r"});
  s.push_back({"ENTER YOUR COMMAND : ", "*"});
  return s;
}

std::vector<ScriptStep> FullVisitScript() {
  std::vector<ScriptStep> s = ToMenuScript("bob");
  for (const ScriptStep& d : DiceScript(10, 2)) s.push_back(d);
  std::vector<ScriptStep> rest = {
      {kMenuPrompt, "1"}, {"Enter a command, or guess a letter :", "*"},
      {kMenuPrompt, "5"}, {"Press [ENTER] to continue...", "\r"},
      {kMenuPrompt, "6"}, {"Press [ENTER] to continue...", "\r"},
      {kMenuPrompt, "7"},
  };
  s.insert(s.end(), rest.begin(), rest.end());
  return s;
}

ScriptOutcome PlayScript(DoorProcess& door, const std::vector<ScriptStep>& steps,
                         size_t hangUpAfter, int stepTimeoutMs, size_t from) {
  ScriptOutcome out;
  size_t mark = from;
  for (size_t i = 0; i < steps.size(); ++i) {
    const ScriptStep& step = steps[i];
    size_t at = std::string::npos;
    bool ready = door.WaitFor(
        [&] {
          // The byte limit is tested before the prompt, so a hang-up wins when both are reached in
          // the same wait.
          if (door.received.size() >= hangUpAfter) return true;
          at = door.received.find(step.prompt, mark);
          if (at == std::string::npos) return false;
          // The field is looked for only behind this prompt, so one drawn for an earlier prompt
          // does not count.
          return !step.field ||
                 door.received.find(kFieldStart, at + step.prompt.size()) != std::string::npos;
        },
        stepTimeoutMs);
    // The wait also ends with true at the byte limit, so the limit is tested again before ready is
    // trusted to mean a prompt. A limit of 0 closes the line before any key is sent.
    if (door.received.size() >= hangUpAfter) {
      door.CloseLine();
      out.hungUp = true;
      return out;
    }
    if (!ready) {
      out.failedStep = i;
      return out;
    }
    // The mark moves to the end of what was received before the keys go out. A prompt that
    // repeats, as in the dice rolls, must therefore arrive anew, and the answer to these keys is
    // still searched.
    mark = door.received.size();
    door.Send(step.keys);
  }
  // Set once the last keys are sent; what the door does with them is left for the test to wait
  // for.
  out.completed = true;
  return out;
}

std::map<std::string, std::string> Snapshot(const DataDir& dir) {
  std::map<std::string, std::string> files;
  for (const std::string& name : dir.List()) files[name] = dir.Read(name);
  return files;
}

std::vector<pid_t> DoorsRunningFrom(const DataDir& dir) {
  std::vector<pid_t> pids;
  DIR* proc = ::opendir("/proc");
  if (!proc) return pids;
  while (dirent* e = ::readdir(proc)) {
    char* end = nullptr;
    long pid = std::strtol(e->d_name, &end, 10);
    // Entries such as "self" parse to 0 and are passed over, as is a name with anything after its
    // digits.
    if (pid <= 0 || *end) continue;
    char exe[PATH_MAX];
    std::string link = std::string("/proc/") + e->d_name + "/exe";
    // readlink writes no terminating NUL, so the length n bounds the string. A process that ended
    // since readdir fails here and is skipped.
    ssize_t n = ::readlink(link.c_str(), exe, sizeof exe - 1);
    if (n <= 0) continue;
    if (std::string(exe, static_cast<size_t>(n)) == dir.binary())
      pids.push_back(static_cast<pid_t>(pid));
  }
  ::closedir(proc);
  return pids;
}

long PeakRssKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // The 6 is the length of "VmHWM:"; strtol skips the blanks after it and stops at the unit.
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

}  // namespace mp::test
