// SPOTS.DAT: the scratch list of a Lost Wallet hunt, written line by line and read back once.
#include "games/spots_file.h"

#include "common/numbers.h"
#include "common/run_error.h"
#include "store/data_file.h"
#include "store/safe_file.h"

namespace mp {

namespace {

constexpr size_t kRowItemWidth = 14;

bool OnGrid(const Spot& s) {
  return s.row >= 8 && s.row <= 16 && s.column >= 2 && s.column <= 52 && s.column % 2 == 0;
}

}  // namespace

std::string SpotLine(const Spot& s) {
  std::string line = NumberItem(s.row);
  if (line.size() < kRowItemWidth) line.append(kRowItemWidth - line.size(), ' ');
  return line + NumberItem(s.column) + "\r\n";
}

std::vector<Spot> ParseSpots(std::string_view content) {
  std::vector<int> numbers;
  size_t i = 0;
  while (i < content.size()) {
    char c = content[i];
    if (c == ' ' || c == ',' || c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    size_t start = i;
    while (i < content.size() && content[i] != ' ' && content[i] != ',' && content[i] != '\r' &&
           content[i] != '\n')
      ++i;
    numbers.push_back(RoundHalfEven(NumericValue(content.substr(start, i - start))));
  }
  std::vector<Spot> spots;
  for (size_t k = 0; k + 1 < numbers.size(); k += 2) {
    Spot s{numbers[k], numbers[k + 1]};
    if (OnGrid(s)) spots.push_back(s);
  }
  return spots;
}

std::vector<Spot> SpotsToClear(const std::optional<std::string>& fileContent,
                               std::string_view written, const std::vector<Spot>& remembered) {
  if (fileContent && *fileContent == written) return ParseSpots(*fileContent);
  return remembered;
}

SpotsFile::~SpotsFile() { Close(); }

void SpotsFile::Close() {
  if (fd_ >= 0) CloseFile(fd_);
  fd_ = -1;
}

void SpotsFile::Start() {
  Close();
  written_.clear();
  spots_.clear();
  fd_ = StartScratchFile(path_);
}

void SpotsFile::Append(const Spot& s) {
  std::string line = SpotLine(s);
  spots_.push_back(s);
  written_ += line;
  if (fd_ < 0) Fail(kErrBadFileNumber);
  WriteAllTo(fd_, path_, line);
}

std::vector<Spot> SpotsFile::SpotsGuessed() {
  Close();
  // The file's content up to one byte more than was written; nullopt when it is gone or is no
  // longer a plain file.
  return SpotsToClear(ReadPlainFileUpTo(path_, written_.size() + 1), written_, spots_);
}

}  // namespace mp
