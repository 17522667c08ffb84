// The key decoder: the escape sequences of xterm, VT220, PuTTY and the Linux console as tables.
#include "screen/key_decoder.h"

#include <array>

namespace mp {

namespace {

constexpr char kEsc = 0x1b;
constexpr char kDelByte = 0x7f;      // what a Linux terminal's Backspace key sends
constexpr size_t kMaxSequence = 16;  // longer than any key sends; a longer run is one unknown key

enum Scan : uint8_t {
  kF1 = 59,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kHome = 71,
  kUp = 72,
  kPgUp = 73,
  kLeft = 75,
  kRight = 77,
  kEnd = 79,
  kDown = 80,
  kPgDn = 81,
  kIns = 82,
  kDel = 83,
};

// ESC [ <letter> and ESC O <letter> (what xterm sends in either cursor-key mode).
struct LetterKey {
  char final;
  uint8_t scan;
};
constexpr std::array kLetterKeys = {
    LetterKey{'A', kUp},   LetterKey{'B', kDown}, LetterKey{'C', kRight}, LetterKey{'D', kLeft},
    LetterKey{'H', kHome}, LetterKey{'F', kEnd},  LetterKey{'P', kF1},    LetterKey{'Q', kF2},
    LetterKey{'R', kF3},   LetterKey{'S', kF4},
};

// ESC [ <number> ~ (VT220 editing and function keys).
struct TildeKey {
  int number;
  uint8_t scan;
};
constexpr std::array kTildeKeys = {
    TildeKey{1, kHome}, TildeKey{2, kIns},  TildeKey{3, kDel},  TildeKey{4, kEnd},
    TildeKey{5, kPgUp}, TildeKey{6, kPgDn}, TildeKey{7, kHome}, TildeKey{8, kEnd},
    TildeKey{11, kF1},  TildeKey{12, kF2},  TildeKey{13, kF3},  TildeKey{14, kF4},
    TildeKey{15, kF5},  TildeKey{17, kF6},  TildeKey{18, kF7},  TildeKey{19, kF8},
    TildeKey{20, kF9},  TildeKey{21, kF10},
};

// ESC <letter>, either case: Alt and the letter, as a terminal sends it with its Meta key sending
// ESC. The PC's scan codes run along the keyboard's rows. ESC O starts SS3 and stays that.
struct AltRow {
  std::string_view letters;
  uint8_t firstScan;
};
constexpr std::array kAltRows = {
    AltRow{"QWERTYUIOP", 16},
    AltRow{"ASDFGHJKL", 30},
    AltRow{"ZXCVBNM", 44},
};

uint8_t AltScan(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  for (const AltRow& row : kAltRows) {
    const size_t i = row.letters.find(letter);
    if (i != std::string_view::npos) return static_cast<uint8_t>(row.firstScan + i);
  }
  return 0;
}

// ESC [ [ <letter>: F1-F5 on the Linux console.
constexpr std::string_view kLinuxConsoleF = "ABCDE";

std::string Extended(uint8_t scan) { return std::string{'\0', static_cast<char>(scan)}; }

uint8_t LetterScan(char final) {
  for (const LetterKey& k : kLetterKeys)
    if (k.final == final) return k.scan;
  return 0;
}

uint8_t TildeScan(int number) {
  for (const TildeKey& k : kTildeKeys)
    if (k.number == number) return k.scan;
  return 0;
}

// The key of a complete CSI sequence: `body` is what stands between "ESC [" and the final byte.
// Modifier parameters (ESC [ 1 ; 5 A) are dropped: Ctrl-Up is Up.
uint8_t CsiScan(std::string_view body, char final) {
  if (body.size() == 1 && body[0] == '[') {
    const size_t i = kLinuxConsoleF.find(final);
    return i == std::string_view::npos ? 0 : static_cast<uint8_t>(kF1 + i);
  }
  int first = 0;
  for (char c : body) {
    if (c < '0' || c > '9') break;
    if (first < 1000) first = first * 10 + (c - '0');  // no key has a longer number
  }
  return final == '~' ? TildeScan(first) : LetterScan(final);
}

enum class Parse { Done, Incomplete };

// Decodes the sequence that starts with ESC at bytes[0]. Done: `used` bytes made one unit.
// Incomplete: the bytes end inside what may still become a sequence.
Parse DecodeEscape(std::string_view bytes, KeySource source, std::vector<std::string>& units,
                   size_t& used) {
  if (bytes.size() < 2) return Parse::Incomplete;
  if (bytes[1] != '[' && bytes[1] != 'O') {
    // Alt and a letter on the sysop's keyboard; from the caller, ESC and a letter stay two keys.
    if (const uint8_t scan = source == KeySource::Sysop ? AltScan(bytes[1]) : 0) {
      units.push_back(Extended(scan));
      used = 2;
      return Parse::Done;
    }
    units.emplace_back(1, kEsc);
    used = 1;
    return Parse::Done;
  }
  if (bytes[1] == 'O') {
    if (bytes.size() < 3) return Parse::Incomplete;
    const uint8_t scan = LetterScan(bytes[2]);
    units.push_back(scan ? Extended(scan) : kIgnoredKey);
    used = 3;
    return Parse::Done;
  }
  size_t i = 2;
  if (i < bytes.size() && bytes[i] == '[') ++i;  // the Linux console's F1-F5
  for (; i < bytes.size() && i < kMaxSequence; ++i) {
    const auto b = static_cast<uint8_t>(bytes[i]);
    if (b >= 0x40 && b <= 0x7e) {
      const uint8_t scan = CsiScan(bytes.substr(2, i - 2), static_cast<char>(b));
      units.push_back(scan ? Extended(scan) : kIgnoredKey);
      used = i + 1;
      return Parse::Done;
    }
    if (b < 0x20 || b > 0x3f) break;  // not a parameter or intermediate: the sequence is broken
  }
  if (i == bytes.size() && i < kMaxSequence) return Parse::Incomplete;
  units.push_back(kIgnoredKey);
  used = i;
  return Parse::Done;
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, std::vector<std::string>& units) {
  std::string joined;
  if (!held_.empty()) {
    joined = std::move(held_);
    held_.clear();
    joined.append(bytes);
    bytes = joined;
  }
  size_t i = 0;
  while (i < bytes.size()) {
    if (bytes[i] == kEsc) {
      size_t used = 0;
      if (DecodeEscape(bytes.substr(i), source_, units, used) == Parse::Incomplete) {
        held_.assign(bytes.substr(i));
        return;
      }
      i += used;
    } else if (bytes[i] == '\0' && source_ == KeySource::Sysop) {
      units.push_back(Extended(3));  // Ctrl-@, as the PC reports it
      ++i;
    } else if (bytes[i] == kDelByte && source_ == KeySource::Sysop) {
      units.emplace_back(1, '\b');  // a Linux terminal's Backspace key is the PC's
      ++i;
    } else {
      units.emplace_back(1, bytes[i]);
      ++i;
    }
  }
}

void KeyDecoder::Expire(std::vector<std::string>& units) {
  if (held_.empty()) return;
  if (held_.size() == 1) {
    units.emplace_back(1, kEsc);
  } else {
    units.push_back(kIgnoredKey);
  }
  held_.clear();
}

std::vector<std::string> DecodeKeys(std::string_view bytes, KeySource source) {
  KeyDecoder d(source);
  std::vector<std::string> units;
  d.Feed(bytes, units);
  d.Expire(units);
  return units;
}

bool IsSequenceKey(std::string_view unit) { return unit.size() == 2 && unit[0] == '\0'; }

}  // namespace mp
