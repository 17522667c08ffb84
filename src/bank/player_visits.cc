// Reading, counting and replacing the players' visits.
#include "bank/player_visits.h"

#include <cstdio>
#include <cstdlib>

#include "store/data_file.h"

namespace mp {

namespace {

std::string VisitsPath(const std::string& dataPath) {
  return dataPath + std::string(kVisitsFileName);
}

// Returns the line at pos without its LF or CR LF and moves pos past it. A last line without an
// end leaves pos at the content's size, where a further call gives an empty line.
std::string_view NextLine(std::string_view content, size_t& pos) {
  size_t end = content.find('\n', pos);
  std::string_view line =
      content.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
  pos = end == std::string_view::npos ? content.size() : end + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

std::string TimeText(const WallTime& t) {
  // Whole minutes, seconds dropped: 86399 gives 1439, shown as 23:59.
  const int minutes = static_cast<int>(t.secondsSinceMidnight) / 60;
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d:%02d", (minutes / 60) % 24, minutes % 60);
  return buf;
}

}  // namespace

std::vector<PlayerVisit> ParseVisits(std::string_view content) {
  std::vector<PlayerVisit> out;
  size_t pos = 0;
  while (pos < content.size()) {
    PlayerVisit v;
    v.name = std::string(NextLine(content, pos));
    const std::string when(NextLine(content, pos));
    // Fixed offsets matching what ComposeVisits writes: date at 0 to 9, time at 11 to 15, count
    // from 17. A shorter line leaves the later fields at their defaults.
    v.date = when.substr(0, 10);
    if (when.size() >= 16) v.time = when.substr(11, 5);
    if (when.size() > 17) v.visitsThatDay = std::atoi(when.c_str() + 17);
    out.push_back(std::move(v));
  }
  return out;
}

std::string ComposeVisits(const std::vector<PlayerVisit>& visits) {
  std::string out;
  for (const PlayerVisit& v : visits)
    out += v.name + "\r\n" + v.date + " " + v.time + " " + std::to_string(v.visitsThatDay) + "\r\n";
  return out;
}

std::vector<PlayerVisit> ReadVisits(const std::string& dataPath) {
  const std::string path = VisitsPath(dataPath);
  if (!PathExists(path)) return {};
  FileLock lock(path);
  return ParseVisits(ReadFileIfExists(path).value_or(""));
}

void ChangeVisits(const std::string& dataPath,
                  const std::function<bool(std::vector<PlayerVisit>&)>& change) {
  const std::string path = VisitsPath(dataPath);
  FileLock lock(path);
  std::vector<PlayerVisit> visits = ParseVisits(ReadFileIfExists(path).value_or(""));
  // The lock is held from the read to this replacement, so no other holder's change is lost in
  // between. A callback returning false leaves the file untouched.
  if (change(visits)) ReplaceFileAtomically(path, ComposeVisits(visits));
}

VisitStart RecordVisitStart(const std::string& dataPath, const std::string& name, Clock& clock,
                            int limit) {
  // Read once, so that the date and the time come from the same moment.
  const WallTime now = clock.Now();
  const std::string today = DateText(now);
  VisitStart start;
  ChangeVisits(dataPath, [&](std::vector<PlayerVisit>& visits) {
    PlayerVisit mine{name, today, TimeText(now), 0};
    auto it = visits.begin();
    while (it != visits.end() && it->name != name) ++it;
    if (it != visits.end()) {
      start.seenBefore = true;
      // A count from another date is not carried over: mine stays at 0.
      if (it->date == today) mine.visitsThatDay = it->visitsThatDay;
    }
    start.visitsToday = mine.visitsThatDay;
    // A limit of zero or less never refuses. With a limit of 3, a stored 2 passes and becomes 3;
    // the next visit that day is refused.
    if (limit > 0 && mine.visitsThatDay >= limit) {
      start.allowed = false;  // a refused visit is not one: the file keeps what it had
      return false;
    }
    // Erase before inserting, since the insertion invalidates the iterator. The newest visit goes
    // to the front.
    if (it != visits.end()) visits.erase(it);
    start.visitsToday = ++mine.visitsThatDay;
    visits.insert(visits.begin(), mine);
    return true;
  });
  return start;
}

}  // namespace mp
