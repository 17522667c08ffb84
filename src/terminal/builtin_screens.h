// The door's built-in screens as data: each is an ordered list of text chunks that together form
// the stream the caller's terminal receives (and the console ANSI driver draws when there is no
// screen image). Each chunk is sent by a call of its own.
#pragma once

#include <span>
#include <string_view>

namespace mp {

enum class BuiltinScreen { Dice, Hangman, Lotto, GameMenu, Wallet, SourceCode, Address, None };

// The screen a name selects: the first keyword of DICE, HANGMAN, LOTTO, GAMEMENU, WALLET,
// SOURCECODE, ADDRESS, in that order, found anywhere in the upper-cased name (the data directory
// included, so a directory named "hangman" selects the Hangman board for every name under it).
BuiltinScreen SelectScreen(std::string_view name);

// The chunks of a screen; none for BuiltinScreen::None.
std::span<const std::string_view> ScreenChunks(BuiltinScreen screen);

// One table per screen, each in a file of its own (screen_*.cc).
std::span<const std::string_view> DiceChunks();
std::span<const std::string_view> HangmanChunks();
std::span<const std::string_view> LottoChunks();
std::span<const std::string_view> GameMenuChunks();
std::span<const std::string_view> WalletChunks();
std::span<const std::string_view> SourceCodeChunks();
std::span<const std::string_view> AddressChunks();

}  // namespace mp
