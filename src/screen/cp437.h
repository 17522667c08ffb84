// Code page 437, the PC's character set, as Unicode: for the sysop's UTF-8 terminal and for callers
// whose terminals decode UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mp {

// The Unicode character of a CP437 byte, as UTF-8. NUL shows as a blank; the control range shows
// its PC glyphs.
std::string_view Cp437ToUtf8(uint8_t byte);

// A text's bytes 128-255 as their UTF-8 characters; bytes below 128 (ASCII and the control bytes
// that steer a terminal) pass unchanged.
std::string Cp437TextToUtf8(std::string_view cp437);

}  // namespace mp
