// The caller's time left on the BBS, as the BBS wrote it into its drop file: which line of which
// kind holds it, in seconds or minutes. Only the kinds below carry it; any other drop file, and a
// value that is missing, not a number, zero or negative, means no limit (the BBS checked the
// caller's time before it started the door: a bad file must not throw a caller out).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mp {

enum class TimeUnit { Seconds, Minutes };

struct TimeLeftLine {
  int line = 0;
  TimeUnit unit = TimeUnit::Minutes;
};

struct TimeLeftKind {
  std::string_view contains;  // in the upper-cased path; "DORINFO?.DEF" takes any node character
  TimeLeftLine first;
  TimeLeftLine fallback;  // read when the first line is missing or not a number (line 0: none)
};

// Tried in order; DOOR32.SYS before DOOR.SYS, as in the name kinds.
inline constexpr std::array kTimeLeftKinds = {
    TimeLeftKind{.contains = "DOOR32.SYS", .first = {9, TimeUnit::Minutes}, .fallback = {}},
    TimeLeftKind{.contains = "DOOR.SYS",
                 .first = {18, TimeUnit::Seconds},
                 .fallback = {19, TimeUnit::Minutes}},
    TimeLeftKind{.contains = "DORINFO?.DEF", .first = {12, TimeUnit::Minutes}, .fallback = {}},
    TimeLeftKind{.contains = "CHAIN.TXT", .first = {16, TimeUnit::Seconds}, .fallback = {}},
};

// A limit longer than anyone's visit; larger values in a file are taken as this.
constexpr int64_t kLongestLimitSeconds = int64_t{10} * 365 * 24 * 3600;

// The kind of drop file that carries the time left, by its path; null for every other kind.
const TimeLeftKind* FindTimeLeftKind(std::string_view path);

// A line's number of seconds: blanks around it allowed, digits with an optional fraction (cut
// off), capped at kLongestLimitSeconds; nullopt when the text is not such a number. A zero or
// negative number gives 0.
std::optional<int64_t> TimeLeftValue(std::string_view text, TimeUnit unit);

// The seconds left that a drop file's content gives (a DOS end-of-file byte ends its text); nullopt
// for no limit.
std::optional<int64_t> TimeLeftFromContent(const TimeLeftKind& kind, std::string_view content);

// The seconds left that the drop file gives; nullopt for no limit (and for a file that cannot be
// read).
std::optional<int64_t> ReadTimeLeft(const std::string& dropFilePath);

}  // namespace mp
