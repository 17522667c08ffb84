// Hangman's word draw: a random byte offset into one of three word lists in the data directory, and the line
// after the one the offset falls in.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "games/random_source.h"
#include "terminal/terminal.h"

namespace mp {

// The list for a balance: WORDS1.LST below 5,000,000, WORDS2.LST up to 500,000,000 inclusive,
// WORDS3.LST above.
const char* WordListFor(int32_t cash);

// Reseeds from the time of day and draws Offset = floor(R * (length - 20)) + 1 in the list that
// WordListFor names, in dataPath or, when dataPath has none, among the files the installed door
// ships (/usr/share/games/moonpurse for a package). A list that is missing or no longer than 20 bytes has no offset to draw and
// throws RunError(63); so does a list without a single word.
std::string PickHangmanWord(Terminal& t, RandomSource& rng, int32_t cash,
                            const std::string& dataPath);

// Reads from the 1-based offset: the first CR starts the word, the second ends it; an offset on a
// CR therefore gives the next line, one on an LF the line after. A key waiting on the local
// keyboard cuts the read short (the key is consumed, the word is what was read so far). When the
// read yields no word, because the end of the list came first or the key came before a letter,
// the word is the list's last one, so the read never waits at the end of a file. Returns "" only
// for a list with no word after its first line.
std::string ReadWordAt(std::string_view list, int64_t offset,
                       const std::function<bool()>& keyPressed);

}  // namespace mp
