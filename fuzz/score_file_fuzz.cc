// SCORES.DAT as another node or a sysop's editor may have left it: read, written back with a
// caller placed, and read again. Whatever the door writes must read back entry for entry as it
// was written (a name line, a cash line), so a save never leaves a file it cannot read.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bank/score_file.h"

namespace {

// The written file split by hand: CR LF ended lines, two per entry.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) std::abort();  // every line the door writes ends in CR LF
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view content(reinterpret_cast<const char*>(data), size);
  mp::ScoreTable table = mp::ParseScoreFile(content);
  if (!table.slots[0].name.empty() || table.slots[0].cash != 0) std::abort();
  for (int32_t cash : {0, 500, 2147483647, -5}) {
    std::string written = mp::ComposeScoreFile(table, "FUZZ", cash);
    std::vector<std::string_view> lines = Lines(written);
    if (lines.size() % 2 != 0) std::abort();
    mp::ScoreTable again = mp::ParseScoreFile(written);
    for (size_t e = 0; e < lines.size() / 2 && e < 50; ++e) {
      const mp::ScoreEntry& slot = again.slots[e + 1];
      if (slot.name != lines[2 * e]) std::abort();
      std::string item = slot.cash < 0 ? std::to_string(slot.cash) + " " : " " + std::to_string(slot.cash) + " ";
      if (item != lines[2 * e + 1]) std::abort();
    }
  }
  return 0;
}
