// Hangman's word draw from the lists beside the program.
#include "games/hangman_words.h"

#include <cmath>
#include <optional>
#include <sstream>

#include "common/data_file.h"
#include "common/run_error.h"

namespace mp {

namespace {

// The first byte of a line read (the LF of the line end before it) becomes a blank, then leading
// blanks go.
std::string TrimRead(std::string text) {
  if (!text.empty()) text[0] = ' ';
  size_t start = text.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : text.substr(start);
}

// The last line of the list after its first that holds something.
std::string LastWord(std::istream& list) {
  list.clear();
  list.seekg(0);
  std::string line, last;
  bool first = true;
  while (std::getline(list, line, '\r')) {
    if (!line.empty() && line[0] == '\n') line.erase(0, 1);
    size_t start = line.find_first_not_of(' ');
    if (!first && start != std::string::npos) last = line.substr(start);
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

std::string ReadWordAt(std::istream& list, int64_t offset, const std::function<bool()>& keyPressed) {
  list.clear();
  list.seekg(offset - 1);
  std::string collected;
  int lineEnds = 0;
  char c;
  while (lineEnds < 2) {
    if (keyPressed()) break;
    if (!list.get(c)) break;
    if (c == '\r') {
      ++lineEnds;
    } else if (lineEnds == 1) {
      collected += c;
    }
  }
  std::string word = TrimRead(collected);
  return word.empty() ? LastWord(list) : word;
}

std::string PickHangmanWord(Terminal& t, RandomSource& rng, int32_t cash, const std::string& dataPath) {
  std::optional<std::string> content = ReadFileIfExists(dataPath + WordListFor(cash));
  std::istringstream list(content.value_or(""));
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
