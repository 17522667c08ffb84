// Peak resident memory (VmHWM) of the door over a whole visit: the notice, the name, Lucky Dice,
// Hangman, the top ten and the billionaire list.
#include "bench_support.h"

int main() {
  mp::bench::BenchDir dir;
  mp::bench::Door door;
  door.Start(dir);
  const std::string menu = "Enter the number of your choice:";
  bool ok = door.ToMenu("memory") && door.Step(menu, "2") && door.Step("ENTER YOUR COMMAND : ", "B") &&
            door.Step("ENTER A NEW BET (0 -", "10\r") && door.Step("ENTER YOUR COMMAND : ", "\r") &&
            door.Step("ENTER YOUR COMMAND : ", "\r") && door.Step("ENTER YOUR COMMAND : ", "*") &&
            door.Step(menu, "1") && door.Step("Enter a command, or guess a letter :", "*") &&
            door.Step(menu, "5") && door.Step("Press [ENTER] to continue...", "\r") && door.Step(menu, "6") &&
            door.Step("Press [ENTER] to continue...", "\r") &&  // the empty list's two pauses
            door.Step("Press [ENTER] to continue...", "\r") && door.Step(menu, "");
  if (!ok) {
    std::fprintf(stderr, "the visit did not go as scripted\n");
    std::fwrite(door.received.data(), 1, door.received.size(), stderr);
    return 1;
  }
  long peak = mp::bench::StatusValue(door.pid, "VmHWM");
  long rss = mp::bench::StatusValue(door.pid, "VmRSS");
  door.Send("7");
  door.Wait();
  mp::bench::Report("peak RSS over a whole visit", std::to_string(peak) + " kB",
                    "RSS at the end " + std::to_string(rss) + " kB", "< 2048 kB", peak < 2048 ? "ok" : "SHORT");
  return 0;
}
