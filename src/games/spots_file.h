// Lost Wallet's scratch list of guessed grid points, SPOTS.DAT in the current directory. The door
// never follows a symbolic link there and never writes anything but a plain file of its own, and
// it keeps the same spots in memory, because two nodes sharing a current directory share the file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mp {

inline constexpr const char* kSpotsFileName = "SPOTS.DAT";

struct Spot {
  int row = 0;
  int column = 0;
  bool operator==(const Spot&) const = default;
};

// One line of the file: the row as a number item padded with blanks to 14 bytes, the column as a
// number item, CR LF (A1 gives " 16 ", ten blanks, " 2 ", CR LF).
std::string SpotLine(const Spot& s);

// The spots of a file's content, row first in each pair, the numbers separated by blanks, commas
// or line ends. Pairs that do not name a grid point (rows 8-16, even columns 2-52) are skipped.
std::vector<Spot> ParseSpots(std::string_view content);

// The spots whose marks a new hunt clears: the file's when it reads back exactly as this hunt
// wrote it, otherwise (missing, or rewritten by another node) the ones kept in memory.
std::vector<Spot> SpotsToClear(const std::optional<std::string>& fileContent,
                               std::string_view written, const std::vector<Spot>& remembered);

// The open scratch file of one hunt. Every failure throws the RunError of its errno; a symbolic
// link, a directory or a device in its place fails without touching what it points to.
class SpotsFile {
 public:
  explicit SpotsFile(std::string path = kSpotsFileName) : path_(std::move(path)) {}
  ~SpotsFile();
  SpotsFile(const SpotsFile&) = delete;
  SpotsFile& operator=(const SpotsFile&) = delete;

  // Closes the file of the last hunt, creates or empties the file and keeps it open for appending;
  // the remembered spots are forgotten.
  void Start();
  // Appends the spot's line and remembers it.
  void Append(const Spot& s);
  // The spots of the hunt, read back through the file as described at SpotsToClear.
  std::vector<Spot> SpotsGuessed();
  void Close();

  const std::vector<Spot>& remembered() const { return spots_; }

 private:
  std::string path_;
  int fd_ = -1;
  std::string written_;
  std::vector<Spot> spots_;
};

}  // namespace mp
