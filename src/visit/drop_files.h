// The BBS drop files: which kind a file is (told by its name alone), where the caller's name
// stands in each kind, and how a name from a file or a prompt is made fit to show and to store.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace mp {

enum class NameFrom {
  Line,       // a whole line of the file
  Words,      // the name words of the first line
  Pcboard15,  // 15 raw bytes at offset 25
  Prompt,     // no drop file of a known kind: the caller types the name
};

struct DropFileKind {
  std::array<std::string_view, 2> contains;  // either text in the upper-cased path ("" = unused)
  NameFrom from;
  int line = 0;  // NameFrom::Line only
};

// Tried in order, the first kind whose text occurs anywhere in the upper-cased path decides.
inline constexpr std::array kDropFileKinds = {
    // DOOR32.SYS comes first (its handle on line 7), so that none of the older kinds changes.
    DropFileKind{.contains = {"DOOR32.SYS", ""}, .from = NameFrom::Line, .line = 7},
    DropFileKind{.contains = {"CALLINFO.BBS", "DOORUSER.DAT"}, .from = NameFrom::Line, .line = 1},
    DropFileKind{.contains = {"CHAIN.TXT", "SFDOORS.DAT"}, .from = NameFrom::Line, .line = 2},
    DropFileKind{.contains = {"DORINFO1.DEF", ""}, .from = NameFrom::Line, .line = 7},
    DropFileKind{.contains = {"DOOR.SYS", ""}, .from = NameFrom::Line, .line = 10},
    DropFileKind{.contains = {"GTUSER.BBS", ""}, .from = NameFrom::Words},
    DropFileKind{.contains = {"PCBOARD.SYS", ""}, .from = NameFrom::Pcboard15},
};

inline constexpr DropFileKind kTypedNameKind{.contains = {"", ""}, .from = NameFrom::Prompt};

// The kind of a drop file from its path as typed (the test is on the upper-cased text); the
// typed-name kind for "" and for every unknown name.
const DropFileKind& FindDropFileKind(std::string_view path);

// True when the drop file's name is one the door will not read (a FIFO, a device, a directory, a
// symbolic link someone else owns, a file with a second name): such a drop file counts as missing.
bool DropFileRefused(const std::string& file);

// Line n (from 1) of a drop file's text, CR LF or bare LF ended; a DOS end-of-file byte (26) ends
// the text. Fewer lines throw RunError(62).
std::string NthLineOf(std::string_view content, int n);

// The name words of the first line, each followed by one blank: words are blank-ended (a last word
// without a blank after it is lost), start with two letters A-Z (or are one letter), and are
// neither "XX" nor hold "ANSI" or "LOCAL". Only the first 50 blank-ended words are examined. An
// empty text throws RunError(62).
std::string NameFromWords(std::string_view content);

// The 15 bytes of PCBOARD.SYS at offset 25 (bytes 26 to 40); a shorter file gives what it has.
std::string PcboardName(std::string_view content);

// The raw name in a drop file's bytes, by its kind; nullopt for the typed-name kind.
std::optional<std::string> DropFileName(const DropFileKind& kind, std::string_view content);

// A drop file's text the way DOS reads a text file: it ends at the first end-of-file byte (26).
std::string_view DosText(std::string_view content);

// The same from the file: a missing file throws RunError(53). The typed-name kind reads nothing.
std::optional<std::string> ReadDropFileName(const DropFileKind& kind, const std::string& file);

// The caller's name as the door uses it. Control bytes (below 32, and 127) are removed first, so
// that a name from a drop file can carry no escape sequence or line end onto a terminal or into a
// data file, and so that what follows works on the text as it will be shown: leading and trailing
// blanks are trimmed, a-z become A-Z, and a leading "THE " is removed once, without a second trim
// ("THE  KING" gives " KING"; "THE\x01 KING" gives "KING", as "THE KING" does).
std::string NormaliseName(std::string_view raw);

}  // namespace mp
