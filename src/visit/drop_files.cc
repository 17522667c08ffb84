// Reading the caller's name from the BBS drop files.
#include "visit/drop_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "common/data_file.h"
#include "common/items.h"
#include "common/run_error.h"
#include "common/safe_file.h"

namespace mp {

namespace {

constexpr char kDosEndOfFile = 26;
constexpr size_t kPcboardNameOffset = 25;
constexpr size_t kPcboardNameLength = 15;
constexpr size_t kMaxNameWords = 50;

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }

// Text read the way DOS reads a text file: it ends at the first end-of-file byte.
std::string ReadTextFile(const std::string& file) {
  std::string content = ReadWholeFile(file, kSmallFileCap);
  size_t eof = content.find(kDosEndOfFile);
  if (eof != std::string::npos) content.resize(eof);
  return content;
}

bool IsNameWord(std::string_view word) {
  if (!IsLetter(word[0])) return false;
  if (word.size() > 1 && !IsLetter(word[1])) return false;
  if (word == "XX") return false;
  return word.find("ANSI") == std::string_view::npos &&
         word.find("LOCAL") == std::string_view::npos;
}

// The blank-ended words of a line, in order, at most kMaxNameWords of them.
std::vector<std::string> BlankEndedWords(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  for (char c : line) {
    if (c != ' ') {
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

bool DropFileRefused(const std::string& file) {
  int fd = OpenPlainFile(file, O_RDONLY);
  if (fd >= 0) {
    ::close(fd);
    return false;
  }
  return IsRefusal(errno);
}

void ReadNthLine(std::string& destination, int n, const std::string& file) {
  std::string content = ReadTextFile(file);
  bool found = false;
  std::string_view line = NthLine(content, n, &found);
  if (!found) Fail(kErrReadPastEnd);
  destination.assign(line);
}

void NameFromWords(std::string& destination, const std::string& file) {
  std::string first;
  ReadNthLine(first, 1, file);
  for (const std::string& word : BlankEndedWords(UpperAscii(first)))
    if (IsNameWord(word)) destination += word + ' ';
}

std::string PcboardName(const std::string& file) {
  std::string content = ReadWholeFile(file, kSmallFileCap);
  if (content.size() <= kPcboardNameOffset) return "";
  return content.substr(kPcboardNameOffset, kPcboardNameLength);
}

std::optional<std::string> ReadDropFileName(const DropFileKind& kind, const std::string& file) {
  std::string name;
  switch (kind.from) {
    case NameFrom::Line: ReadNthLine(name, kind.line, file); return name;
    case NameFrom::Words: NameFromWords(name, file); return name;
    case NameFrom::Pcboard15: return PcboardName(file);
    case NameFrom::Prompt: return std::nullopt;
  }
  return std::nullopt;
}

std::string NormaliseName(std::string_view raw) {
  std::string name;
  for (char c : raw) {
    auto b = static_cast<unsigned char>(c);
    if (b >= 32 && b != 127) name += c;
  }
  size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  size_t last = name.find_last_not_of(' ');
  name = UpperAscii(std::string_view(name).substr(first, last - first + 1));
  if (name.compare(0, 4, "THE ") == 0) name.erase(0, 4);
  return name;
}

}  // namespace mp
