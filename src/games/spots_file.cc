// SPOTS.DAT: the scratch list of a Lost Wallet hunt, written line by line and read back once.
#include "games/spots_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/data_file.h"
#include "common/numbers.h"
#include "common/run_error.h"

namespace mp {

namespace {

constexpr size_t kRowItemWidth = 14;

bool OnGrid(const Spot& s) {
  return s.row >= 8 && s.row <= 16 && s.column >= 2 && s.column <= 52 && s.column % 2 == 0;
}

[[noreturn]] void FailClosing(int fd) {
  int e = errno;
  ::close(fd);
  errno = e;
  FailFromErrno();
}

// Opens the name without following a symbolic link and without waiting on a FIFO; only a plain
// file with no other name is accepted, so nothing but the door's own scratch file is touched.
int OpenPlainFile(const std::string& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0) FailClosing(fd);
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EACCES;
    FailClosing(fd);
  }
  if (st.st_nlink > 1) {
    errno = EACCES;
    FailClosing(fd);
  }
  return fd;
}

// The file's content up to `cap` bytes; nullopt when it is gone or is no longer a plain file.
std::optional<std::string> ReadBack(const std::string& path, size_t cap) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT || errno == ELOOP) return std::nullopt;
    FailFromErrno();
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) FailClosing(fd);
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string out;
  char buf[4096];
  while (out.size() < cap) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      FailClosing(fd);
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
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
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void SpotsFile::Start() {
  Close();
  written_.clear();
  spots_.clear();
  int fd = OpenPlainFile(path_, O_WRONLY | O_CREAT | O_APPEND);
  if (fd < 0) FailFromErrno();
  if (::ftruncate(fd, 0) != 0) FailClosing(fd);
  fd_ = fd;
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
  return SpotsToClear(ReadBack(path_, written_.size() + 1), written_, spots_);
}

}  // namespace mp
