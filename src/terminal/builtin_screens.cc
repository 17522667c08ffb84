// Which built-in screen a screen name stands for, and where each screen's chunks are kept.
#include "terminal/builtin_screens.h"
#include "common/text.h"

#include <array>
#include <string>

namespace mp {
namespace {

struct ScreenKeyword {
  std::string_view keyword;
  BuiltinScreen screen;
};

// Tested in this order; the first keyword found anywhere in the name wins.
constexpr std::array<ScreenKeyword, 7> kKeywords = {{
    {.keyword = "DICE", .screen = BuiltinScreen::Dice},
    {.keyword = "HANGMAN", .screen = BuiltinScreen::Hangman},
    {.keyword = "LOTTO", .screen = BuiltinScreen::Lotto},
    {.keyword = "GAMEMENU", .screen = BuiltinScreen::GameMenu},
    {.keyword = "WALLET", .screen = BuiltinScreen::Wallet},
    {.keyword = "SOURCECODE", .screen = BuiltinScreen::SourceCode},
    {.keyword = "ADDRESS", .screen = BuiltinScreen::Address},
}};

}  // namespace

BuiltinScreen SelectScreen(std::string_view name) {
  const std::string upper = UpperAscii(name);
  for (const ScreenKeyword& k : kKeywords) {
    if (upper.find(k.keyword) != std::string::npos) return k.screen;
  }
  return BuiltinScreen::None;
}

std::span<const std::string_view> ScreenChunks(BuiltinScreen screen) {
  switch (screen) {
    case BuiltinScreen::Dice: return DiceChunks();
    case BuiltinScreen::Hangman: return HangmanChunks();
    case BuiltinScreen::Lotto: return LottoChunks();
    case BuiltinScreen::GameMenu: return GameMenuChunks();
    case BuiltinScreen::Wallet: return WalletChunks();
    case BuiltinScreen::SourceCode: return SourceCodeChunks();
    case BuiltinScreen::Address: return AddressChunks();
    case BuiltinScreen::None: break;
  }
  return {};
}

}  // namespace mp
