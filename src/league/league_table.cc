// Reading, writing and merging the league's standings.
#include "league/league_table.h"

#include <algorithm>
#include <charconv>

#include "common/text.h"
#include "league/league_date.h"

namespace mp {

namespace {

// The standings exist as lines of text in the file and as one BoardStanding per board in memory.
// ParseLeagueTable hands the lines to AddLine, where a BOARD line opens a block and the lines
// after it go to the newest block, so their order carries meaning; ComposeLeagueTable writes the
// blocks back in that form. MergePacket changes one board's block, and NewBillionaires finds what
// a packet still has to carry. LeagueTopTen and LeagueBillionaires gather all blocks into sorted
// copies and leave the table unchanged.
constexpr size_t kTopTen = 10;

// The first word of rest, removed from it with the one blank after it.
std::string_view TakeWord(std::string_view& rest) {
  // "1500 BOB LEE" gives "1500" and leaves "BOB LEE". Without a blank the whole text is the word
  // and rest becomes empty, so further calls give empty words.
  size_t blank = rest.find(' ');
  std::string_view word = rest.substr(0, blank);
  rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
  return word;
}

template <typename T>
bool ToNumber(std::string_view s, T& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The number must fill the whole text: "12x" stops at the x and is refused, as are an empty text
  // and a value too large for the type.
  return ec == std::errc() && end == s.data() + s.size();
}

void ReadBoardLine(LeagueTable& table, std::string_view rest) {
  // Each TakeWord call shortens rest, so address, tag and sequence must be taken in this order;
  // what is left is the date.
  auto address = ParseFtnAddress(TakeWord(rest));
  std::string_view tag = TakeWord(rest);
  uint64_t sequence = 0;
  bool number = ToNumber(TakeWord(rest), sequence);
  // A second line for an address already in the table is passed over, so an address has at most
  // one block.
  if (!address || !IsLeagueTag(tag) || !number || FindBoard(table, *address)) return;
  BoardStanding b;
  b.address = *address;
  b.tag = std::string(tag);
  b.sequence = sequence;
  b.date = std::string(rest);
  table.boards.push_back(std::move(b));
}

void AddLine(LeagueTable& table, std::string_view line) {
  std::string_view rest = line;
  std::string_view kind = TakeWord(rest);
  if (kind == "BOARD") {
    ReadBoardLine(table, rest);
    return;
  }
  // Lines before the first block belong to no board and are dropped.
  if (table.boards.empty()) return;
  BoardStanding& b = table.boards.back();
  if (kind == "PLAYER") {
    LeaguePlayer p;
    // The cash must be taken before rest is tested, as only then does rest hold the name alone.
    if (ToNumber(TakeWord(rest), p.cash) && !rest.empty() && b.players.size() < kMaxPacketPlayers) {
      p.name = std::string(rest);
      b.players.push_back(std::move(p));
    }
  } else if (kind == "BILLIONAIRE" || kind == "SENT") {
    std::vector<LeagueBillionaire>& list = kind == "SENT" ? b.sent : b.billionaires;
    LeagueBillionaire e;
    // The date is kept as text without a check; LeagueBillionaires counts one it cannot read as
    // day 0.
    e.date = std::string(TakeWord(rest));
    e.name = std::string(rest);
    if (!e.name.empty()) list.push_back(std::move(e));
  }
}

}  // namespace

LeagueTable ParseLeagueTable(std::string_view content) {
  LeagueTable table;
  for (LineCursor cursor(content); !cursor.AtEnd();) {
    std::string_view line = cursor.Next();
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    AddLine(table, line);
  }
  return table;
}

std::string ComposeLeagueTable(const LeagueTable& table) {
  std::string out;
  for (const BoardStanding& b : table.boards) {
    out += "BOARD " + FtnAddressText(b.address) + " " + b.tag + " " + std::to_string(b.sequence) +
           " " + b.date + "\r\n";
    for (const LeaguePlayer& p : b.players)
      out += "PLAYER " + std::to_string(p.cash) + " " + p.name + "\r\n";
    for (const LeagueBillionaire& e : b.billionaires)
      out += "BILLIONAIRE " + e.date + " " + e.name + "\r\n";
    for (const LeagueBillionaire& e : b.sent) out += "SENT " + e.date + " " + e.name + "\r\n";
  }
  return out;
}

BoardStanding* FindBoard(LeagueTable& table, const FtnAddress& address) {
  // The pointer returned leads into the vector and holds only until a block is added.
  for (BoardStanding& b : table.boards)
    if (b.address == address) return &b;
  return nullptr;
}

const BoardStanding* FindBoard(const LeagueTable& table, const FtnAddress& address) {
  // The cast lets both forms share one search; the table is not written to.
  return FindBoard(const_cast<LeagueTable&>(table), address);
}

void MergePacket(LeagueTable& table, const LeaguePacket& packet) {
  BoardStanding* b = FindBoard(table, packet.origin);
  if (!b) {
    // The pointer is taken after the block is added, because adding can move the blocks already
    // there.
    table.boards.emplace_back();
    b = &table.boards.back();
    b->address = packet.origin;
  }
  b->tag = packet.tag;
  b->sequence = packet.sequence;
  b->date = packet.date;
  b->players = packet.players;
  // The packet has a full list of players but only the new billionaires, so the players are
  // replaced above and these are added at the end. The sent list is left to SendStandings.
  b->billionaires.insert(b->billionaires.end(), packet.billionaires.begin(),
                         packet.billionaires.end());
  // With 24 kept and 3 new there are 27, and the first 2, the oldest, go.
  if (b->billionaires.size() > kKeptBoardBillionaires)
    b->billionaires.erase(b->billionaires.begin(), b->billionaires.end() - kKeptBoardBillionaires);
}

std::vector<LeagueBillionaire> NewBillionaires(const std::vector<LeagueBillionaire>& sent,
                                               const std::vector<LeagueBillionaire>& current) {
  size_t overlap = std::min(sent.size(), current.size());
  // For sent A B C and current B C D, an overlap of 3 fails, 2 matches B C, and D is returned. The
  // longest is tried first because a shorter chance match among repeated entries would send some
  // again. With no match the overlap ends at 0 and the whole of current counts as new.
  for (; overlap > 0; --overlap)
    if (std::equal(sent.end() - overlap, sent.end(), current.begin())) break;
  return {current.begin() + overlap, current.end()};
}

std::vector<LeagueRankEntry> LeagueTopTen(const LeagueTable& table) {
  std::vector<LeagueRankEntry> all;
  for (const BoardStanding& b : table.boards)
    for (const LeaguePlayer& p : b.players) all.push_back({p.name, b.tag, p.cash});
  std::stable_sort(all.begin(), all.end(),
                   [](const auto& x, const auto& y) { return x.cash > y.cash; });
  // The cut comes after sorting across all boards; a shorter list stays as it is.
  if (all.size() > kTopTen) all.resize(kTopTen);
  return all;
}

std::vector<LeagueHallEntry> LeagueBillionaires(const LeagueTable& table) {
  std::vector<LeagueHallEntry> all;
  for (const BoardStanding& b : table.boards)
    for (const LeagueBillionaire& e : b.billionaires) all.push_back({e.name, b.tag, e.date});
  // Dates have the month first, so as text 01-05-2026 would sort before 12-25-2025; day numbers
  // put them in true order.
  auto day = [](const LeagueHallEntry& e) { return DayNumber(e.date).value_or(0); };
  std::stable_sort(all.begin(), all.end(),
                   [&](const auto& x, const auto& y) { return day(x) < day(y); });
  return all;
}

}  // namespace mp
