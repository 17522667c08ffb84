// Reading, writing and changing PLAYERS.DAT.
#include "bank/players_file.h"

#include <charconv>

#include "bank/password_hash.h"
#include "common/run_error.h"
#include "common/text.h"
#include "store/data_file.h"

namespace mp {

namespace {

constexpr int kLinesPerRecord = 6;

[[noreturn]] void Malformed() { Fail(kErrBadRecordNumber); }

// A number item as the door writes them (" 123 "), blanks around the digits allowed.
int64_t NumberLine(std::string_view line) {
  size_t start = line.find_first_not_of(' ');
  size_t end = line.find_last_not_of(' ');
  // A line that is empty or all blanks has no digits; it must stop here, before the positions are
  // used to cut the text.
  if (start == std::string_view::npos) Malformed();
  std::string_view digits = line.substr(start, end - start + 1);
  // from_chars would take a leading minus itself, so signs are refused first and no number read
  // from the file is negative.
  if (digits.front() == '-' || digits.front() == '+') Malformed();
  int64_t value = 0;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // from_chars stops at the first character that is no digit, so "12x" is caught by ptr, and a
  // number too big for 64 bits by ec.
  if (ec != std::errc() || ptr != digits.data() + digits.size()) Malformed();
  return value;
}

std::string PlayersPath(const std::string& dataPath) {
  return dataPath + std::string(kPlayersFileName);
}

// Days from 1970-01-01, with years counted from March so that a leap day comes last. For
// 1970-01-01, y becomes 1969: era 4, yoe 369, doy 306, doe 135080, and 4 * 146097 + 135080 -
// 719468 = 0.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

}  // namespace

PlayerRecords ParsePlayersFile(std::string_view content) {
  std::vector<std::string_view> lines;
  LineCursor cursor(content);
  while (!cursor.AtEnd()) lines.push_back(cursor.Next());
  // Whole records only, so lines[i + 5] below always exists; an empty file passes and gives no
  // records.
  if (lines.size() % kLinesPerRecord != 0) Malformed();
  PlayerRecords records;
  for (size_t i = 0; i < lines.size(); i += kLinesPerRecord) {
    PlayerRecord r;
    r.name = lines[i];
    r.secret = lines[i + 1];
    r.network = lines[i + 2];
    if (!r.secret.empty() && !LooksLikePasswordHash(r.secret)) Malformed();
    r.registeredAt = NumberLine(lines[i + 3]);
    r.failures = NumberLine(lines[i + 4]);
    r.lastFailureAt = NumberLine(lines[i + 5]);
    records.push_back(std::move(r));
  }
  return records;
}

std::string ComposePlayersFile(const PlayerRecords& records) {
  std::string out;
  auto line = [&out](std::string_view s) {
    out += s;
    out += "\r\n";
  };
  for (const PlayerRecord& r : records) {
    line(r.name);
    line(r.secret);
    line(r.network);
    // NumberLine strips these blanks again, but it refuses a sign: a negative value written here
    // would make the whole file malformed at the next read.
    line(" " + std::to_string(r.registeredAt) + " ");
    line(" " + std::to_string(r.failures) + " ");
    line(" " + std::to_string(r.lastFailureAt) + " ");
  }
  return out;
}

// The pointer goes into the vector itself, so adding or removing records can leave it dangling.
PlayerRecord* FindPlayer(PlayerRecords& records, std::string_view name) {
  for (PlayerRecord& r : records)
    if (r.name == name) return &r;
  return nullptr;
}

int NamesRegisteredSince(const PlayerRecords& records, std::string_view network, int64_t since) {
  int n = 0;
  for (const PlayerRecord& r : records) n += r.network == network && r.registeredAt >= since;
  return n;
}

int64_t EpochSeconds(const WallTime& w) {
  return DaysFromCivil(w.year, w.month, w.day) * 86400 +
         static_cast<int64_t>(w.secondsSinceMidnight);
}

PlayerRecords ReadPlayers(const std::string& dataPath) {
  auto content = ReadFileIfExists(PlayersPath(dataPath));
  return content ? ParsePlayersFile(*content) : PlayerRecords{};
}

bool UpdatePlayers(const std::string& dataPath, const std::function<bool(PlayerRecords&)>& change) {
  const std::string path = PlayersPath(dataPath);
  FileLock lock(path);
  // Read only once the lock is held, so that no change made by another node in between is
  // overwritten.
  PlayerRecords records = ReadPlayers(dataPath);
  if (!change(records)) return false;
  ReplaceFileAtomically(path, ComposePlayersFile(records), PrivateFileMode(path));
  return true;
}

// The network and registration time stay, so NamesRegisteredSince still counts the name.
bool ForgetPassword(const std::string& dataPath, std::string_view name) {
  return UpdatePlayers(dataPath, [name](PlayerRecords& records) {
    PlayerRecord* r = FindPlayer(records, name);
    if (!r) return false;
    r->secret.clear();
    r->failures = 0;
    r->lastFailureAt = 0;
    return true;
  });
}

}  // namespace mp
