// Reading the caller's name from the BBS drop files.
#include "visit/drop_files.h"

#include <vector>

#include "common/items.h"
#include "common/run_error.h"
#include "common/text.h"
#include "store/data_file.h"
#include "store/safe_file.h"

namespace mp {

namespace {

constexpr char kDosEndOfFile = 26;
constexpr size_t kPcboardNameOffset = 25;
constexpr size_t kPcboardNameLength = 15;
constexpr size_t kMaxNameWords = 50;

// Capitals only, so text must be upper-cased before its words are tested, as NameFromWords does.
bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }

// The word must not be empty, since its first character is read unchecked; BlankEndedWords yields
// no empty ones.
bool IsNameWord(std::string_view word) {
  if (!IsLetter(word[0])) return false;
  if (word.size() > 1 && !IsLetter(word[1])) return false;
  if (word == "XX") return false;
  // These are looked for anywhere in the word, so a name such as LOCALE is dropped as well.
  return word.find("ANSI") == std::string_view::npos &&
         word.find("LOCAL") == std::string_view::npos;
}

// The blank-ended words of a line, in order, at most kMaxNameWords of them.
std::vector<std::string> BlankEndedWords(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  for (char c : line) {
    if (c != ' ') {
      // A word is stored only when a blank follows it, so "BOB SMITH" yields BOB alone. Runs of
      // blanks add nothing, and a tab counts as part of a word.
      word += c;
    } else if (!word.empty()) {
      if (words.size() == kMaxNameWords) break;
      words.push_back(std::move(word));
      word.clear();
    }
  }
  return words;
}

}  // namespace

const DropFileKind& FindDropFileKind(std::string_view path) {
  std::string upper = UpperAscii(path);
  for (const DropFileKind& kind : kDropFileKinds)
    for (std::string_view text : kind.contains)
      if (!text.empty() && upper.find(text) != std::string::npos) return kind;
  return kTypedNameKind;
}

bool DropFileRefused(const std::string& file) { return NameRefused(file); }

std::string_view DosText(std::string_view content) {
  // Without such a byte, find gives npos and the whole text is kept. The result is a view, valid
  // only as long as the content is.
  return content.substr(0, content.find(kDosEndOfFile));
}

std::string NthLineOf(std::string_view content, int n) {
  bool found = false;
  std::string_view line = NthLine(DosText(content), n, &found);
  if (!found) Fail(kErrReadPastEnd);
  return std::string(line);
}

std::string NameFromWords(std::string_view content) {
  std::string name;
  for (const std::string& word : BlankEndedWords(UpperAscii(NthLineOf(content, 1))))
    if (IsNameWord(word)) name += word + ' ';
  return name;
}

std::string PcboardName(std::string_view content) {
  // substr throws when the offset lies beyond the end, while a length that runs past it is merely
  // cut. The bytes are taken raw, so a byte 26 does not end them as it does in the line-based
  // kinds.
  if (content.size() <= kPcboardNameOffset) return "";
  return std::string(content.substr(kPcboardNameOffset, kPcboardNameLength));
}

std::optional<std::string> DropFileName(const DropFileKind& kind, std::string_view content) {
  switch (kind.from) {
    case NameFrom::Line: return NthLineOf(content, kind.line);
    case NameFrom::Words: return NameFromWords(content);
    case NameFrom::Pcboard15: return PcboardName(content);
    case NameFrom::Prompt: return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> ReadDropFileName(const DropFileKind& kind, const std::string& file) {
  // Returns before the file is touched, so an empty path raises no error for a typed name.
  if (kind.from == NameFrom::Prompt) return std::nullopt;
  return DropFileName(kind, ReadWholeFile(file, kSmallFileCap));
}

std::string NormaliseName(std::string_view raw) {
  std::string name;
  for (char c : raw) {
    auto b = static_cast<unsigned char>(c);
    // Compared as unsigned, so that bytes from 128 up are kept; as a signed char they would be
    // negative and fall out with the control bytes.
    if (b >= 32 && b != 127) name += c;
  }
  size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  size_t last = name.find_last_not_of(' ');
  name = UpperAscii(std::string_view(name).substr(first, last - first + 1));
  // Done after trimming and upper-casing, so "the king" matches too. A bare "THE" has lost its
  // blank by now and stays, and "THE THE KING" loses only the first.
  if (name.compare(0, 4, "THE ") == 0) name.erase(0, 4);
  return name;
}

}  // namespace mp
