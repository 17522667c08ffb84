// Code page 437, the PC's character set, as Unicode: for the sysop's UTF-8 terminal and for callers
// whose terminals decode UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mp {

// The Unicode character of a CP437 byte, as UTF-8. NUL shows as a blank; the control range shows
// its PC glyphs.
std::string_view Cp437ToUtf8(uint8_t byte);

// A text's bytes 128-255 as their UTF-8 characters; bytes below 128 (ASCII and the control bytes
// that steer a terminal) pass unchanged.
std::string Cp437TextToUtf8(std::string_view cp437);

// The CP437 byte of a character above ASCII, when code page 437 has it (é gives 0x82); none
// otherwise.
std::optional<uint8_t> Cp437FromCodepoint(char32_t cp);

// A CP437 letter above ASCII (the accented letters 0x80-0x9A and 0xA0-0xA5: Ç ü é ... Ñ).
bool IsCp437Letter(uint8_t byte);

// Upper case by CP437's own pairs (é 0x82 -> É 0x90, ñ -> Ñ, ü -> Ü, ç, ä, å, æ, ö) and a-z; a
// letter without an upper-case form in CP437 (â, à, ...) and every other byte stay as they are.
uint8_t Cp437Upper(uint8_t byte);
std::string Cp437UpperText(std::string_view text);

}  // namespace mp
