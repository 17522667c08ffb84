// Reading the members file.
#include "league/league_members.h"

#include "common/text.h"
#include "league/league_packet.h"

namespace mp {

namespace {

// The blank-separated words of a line.
std::vector<std::string_view> Words(std::string_view line) {
  // The words are views into the line, so they are valid only as long as the text behind it.
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // Blanks at the end of a line leave start at its end, and no empty word is added.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

}  // namespace

bool ParseMembers(std::string_view content, std::vector<LeagueMember>& out, std::string& why) {
  // On failure out keeps the members read before the bad line, so a caller must not use it after
  // false.
  out.clear();
  int number = 0;
  for (LineCursor cursor(content); !cursor.AtEnd();) {
    std::string_view line = cursor.Next();
    // Blank lines and notes count too, so the number in a message matches the line in the file.
    ++number;
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::vector<std::string_view> w = Words(line);
    // The empty test must come first, since w[0] does not exist on a blank line.
    if (w.empty() || w[0].front() == '#') continue;
    const std::string at = "line " + std::to_string(number) + ": ";
    if (w.size() != 3) {
      why = at + "not \"address tag public-key\"";
      return false;
    }
    LeagueMember m;
    auto address = ParseFtnAddress(w[0]);
    auto key = PublicKeyFromHex(w[2]);
    if (!address) {
      why = at + "bad address '" + std::string(w[0]) + "'";
      return false;
    }
    if (!IsLeagueTag(w[1])) {
      why = at + "bad tag '" + std::string(w[1]) + "' (1-8 letters and digits)";
      return false;
    }
    if (!key) {
      why = at + "bad public key (64 hexadecimal digits)";
      return false;
    }
    m.address = *address;
    m.tag = std::string(w[1]);
    m.publicKey = *key;
    // Tags are compared with case, so "BBSA" and "bbsa" are two different tags.
    for (const LeagueMember& other : out) {
      if (other.address == m.address || other.tag == m.tag) {
        why = at + "address or tag listed twice";
        return false;
      }
    }
    // Tested before adding: the 200th member is taken and the 201st is refused.
    if (out.size() == kMaxLeagueMembers) {
      why = at + "more than " + std::to_string(kMaxLeagueMembers) + " members";
      return false;
    }
    out.push_back(std::move(m));
  }
  return true;
}

const LeagueMember* FindMember(const std::vector<LeagueMember>& members,
                               const FtnAddress& address) {
  // The pointer goes into the caller's vector and is lost when that vector grows or is destroyed.
  for (const LeagueMember& m : members)
    if (m.address == address) return &m;
  return nullptr;
}

std::string MemberLine(const FtnAddress& address, std::string_view tag,
                       const PublicKey& publicKey) {
  return FtnAddressText(address) + " " + std::string(tag) + " " + HexText(publicKey);
}

}  // namespace mp
