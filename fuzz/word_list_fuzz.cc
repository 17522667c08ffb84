// A Hangman word list as a sysop may have edited it: a word read from any offset holds no line
// end and the read always ends.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "games/hangman_words.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t pick = (size_t{data[0]} << 8 | data[1]);
  std::string content(reinterpret_cast<const char*>(data) + 2, size - 2);
  for (int64_t offset : {int64_t{1}, static_cast<int64_t>(pick % (content.size() + 2)) + 1,
                         static_cast<int64_t>(content.size())}) {
    std::string word = mp::ReadWordAt(content, offset, [] { return false; });  // no key cuts the read short
    if (word.find_first_of("\r") != std::string::npos) std::abort();
    if (word.size() > content.size()) std::abort();
  }
  return 0;
}
