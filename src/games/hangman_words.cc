// Hangman's word draw from the lists beside the program.
#include "games/hangman_words.h"

#include <cmath>
#include <optional>
#include <string_view>

#include "common/run_error.h"
#include "store/data_file.h"

namespace mp {

namespace {

// The first byte of a line read (the LF of the line end before it) becomes a blank, then leading
// blanks go.
std::string TrimRead(std::string text) {
  if (!text.empty()) text[0] = ' ';
  size_t start = text.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : text.substr(start);
}

// The last line of the list after its first that holds something; lines end at CR, and the LF
// of a CR LF starts the next one.
std::string LastWord(std::string_view list) {
  std::string last;
  bool first = true;
  for (size_t pos = 0; pos < list.size();) {
    size_t end = list.find('\r', pos);
    std::string_view line =
        list.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? list.size() : end + 1;
    if (!line.empty() && line[0] == '\n') line.remove_prefix(1);
    size_t start = line.find_first_not_of(' ');
    if (!first && start != std::string_view::npos) last = std::string(line.substr(start));
    first = false;
  }
  return last;
}

}  // namespace

const char* WordListFor(int32_t cash) {
  if (cash < 5000000) return "WORDS1.LST";
  if (cash <= 500000000) return "WORDS2.LST";
  return "WORDS3.LST";
}

std::string ReadWordAt(std::string_view list, int64_t offset,
                       const std::function<bool()>& keyPressed) {
  // An offset before the start or past the end reads nothing.
  size_t at = offset >= 1 && static_cast<uint64_t>(offset - 1) <= list.size()
                  ? static_cast<size_t>(offset - 1)
                  : list.size();
  std::string collected;
  int lineEnds = 0;
  while (lineEnds < 2) {
    if (keyPressed()) break;
    if (at >= list.size()) break;
    const char c = list[at++];
    if (c == '\r') {
      ++lineEnds;
    } else if (lineEnds == 1) {
      collected += c;
    }
  }
  std::string word = TrimRead(collected);
  return word.empty() ? LastWord(list) : word;
}

std::string PickHangmanWord(Terminal& t, RandomSource& rng, int32_t cash,
                            const std::string& dataPath) {
  // The data directory's own list, else the one an installed door ships.
  std::optional<std::string> content = ReadFileIfExists(dataPath + WordListFor(cash));
#ifdef MOONPURSE_SHARE_DIR
  if (!content) content = ReadFileIfExists(std::string(MOONPURSE_SHARE_DIR) + WordListFor(cash));
#endif
  const std::string_view list = content ? std::string_view(*content) : std::string_view();
  const auto length = static_cast<int64_t>(content ? content->size() : 0);
  ReseedFromClock(rng, TerminalClock(t));
  double r = NextRandom(rng);
  // A list of exactly 20 bytes would draw offset 1 every time; it counts as too short as well.
  if (!content || length <= 20) Fail(kErrBadRecordNumber);
  int64_t offset = static_cast<int64_t>(std::floor(r * static_cast<double>(length - 20))) + 1;
  std::string word = ReadWordAt(list, offset, [&t] { return TakeLocalKey(t); });
  if (word.empty()) Fail(kErrBadRecordNumber);
  return word;
}

}  // namespace mp
