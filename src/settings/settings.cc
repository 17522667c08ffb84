// The table of every setting.
#include "settings/settings.h"

#include <cstring>

namespace mp {

namespace {

// Describes the settings as one table of rows, each with a section and key, a kind, a range, a
// help text and a function that returns the address of its member in whichever Settings it is
// given. Code that walks SettingRows() can thus read or write a setting without naming the member.
// The macros build the rows and tie each kind to its accessor. Given() does not use the table: it
// looks in a set of names kept in the Settings.
constexpr int64_t kMaxCash = 999999999;  // a balance stays under the billion

// The last four values are, in order, the number, switch and text accessors and the check. Just
// the accessor that fits the kind is non-null, so the kind must be looked at before one is called.
// `member` is pasted after `s.`, so door.idleSeconds yields &s.door.idleSeconds.
#define MP_NUMBER(sec, k, lo, hi, member, text)                                                \
  {                                                                                            \
    sec, k, SettingKind::Number, lo, hi, text, [](Settings& s) { return &s.member; }, nullptr, \
        nullptr, nullptr                                                                       \
  }
#define MP_SWITCH(sec, k, member, text)                                                      \
  {                                                                                          \
    sec, k, SettingKind::Switch, 0, 1, text, nullptr, [](Settings& s) { return &s.member; }, \
        nullptr, nullptr                                                                     \
  }
// Text rows carry 0, 0 as their range and no check, so the table itself puts no limit on the
// value.
#define MP_TEXT(sec, k, member, text)                        \
  {                                                          \
    sec, k, SettingKind::Text, 0, 0, text, nullptr, nullptr, \
        [](Settings& s) { return &s.member; }, nullptr       \
  }
// Still a Text row; what sets it apart is the check in the last place.
#define MP_NAME(sec, k, member, text)                        \
  {                                                          \
    sec, k, SettingKind::Text, 0, 0, text, nullptr, nullptr, \
        [](Settings& s) { return &s.member; }, CheckFileName \
  }

// A file of the data directory: a name, never a path elsewhere.
const char* CheckFileName(const std::string& name) {
  // Null means the name is accepted; otherwise the result words what would be valid. "door.log"
  // and "" pass, "logs/door.log" and ".." do not.
  if (name.find('/') != std::string::npos || name == "." || name == "..")
    return "a file name in the data directory (no \"/\"), or empty";
  return nullptr;
}

// A new row needs its member in Settings first, because the macro takes that member's address. A
// range starts at 0 where zero has a use, as in plays_per_day.
const SettingRow kRows[] = {
    MP_NUMBER("door", "starting_cash", 1, kMaxCash, door.startingCash,
              "the balance of a new player, and of one who left with 100 or less"),
    MP_NUMBER("door", "idle_seconds", 10, 3600, door.idleSeconds,
              "seconds a caller may sit at a prompt before the visit ends"),
    MP_NUMBER("door", "plays_per_day", 0, 1000, door.playsPerDay,
              "visits one caller may start in a day; 0 for no limit"),
    MP_NAME(
        "door", "log", door.log,
        "the activity log (one line per visit), a file name in the data directory; empty for none"),
    MP_SWITCH("games", "hangman", games.hangman, "whether Hangman is open to callers"),
    MP_SWITCH("games", "dice", games.dice, "whether Lucky Dice is open to callers"),
    MP_SWITCH("games", "wallet", games.wallet, "whether Lost Wallet is open to callers"),
    MP_SWITCH("games", "lotto", games.lotto, "whether Lotto is open to callers"),
    MP_NUMBER("games", "jackpot_start", 1, kMaxCash, games.jackpotStart,
              "Lotto's jackpot at the start of each day"),
    MP_NUMBER("listen", "max_callers", 1, 10000, listen.maxCallers,
              "--listen and --listen-web: callers at once (--max-callers wins)"),
    MP_NUMBER(
        "listen", "max_per_address", 1, 10000, listen.maxPerAddress,
        "--listen and --listen-web: callers at once from one network (--max-per-address wins)"),
    MP_NUMBER("listen", "new_names_per_hour", 1, 10000, listen.newNamesPerHour,
              "--listen and --listen-web: new players' names one network may register in an hour"),
    MP_NUMBER("listen", "ipv4_prefix", 0, 32, listen.ipv4Prefix,
              "--listen and --listen-web: the bits of an IPv4 address that name its network"),
    MP_NUMBER("listen", "ipv6_prefix", 0, 128, listen.ipv6Prefix,
              "--listen and --listen-web: the bits of an IPv6 address that name its network"),
    MP_NUMBER("listen", "backlog", 1, 4096, listen.backlog,
              "--listen and --listen-web: connections the kernel holds until the door takes them"),
    MP_TEXT(
        "listen", "web_origins", listen.webOrigins,
        "--listen-web: the origins (scheme://host[:port], blank-separated) besides the page's own"),
    MP_TEXT("league", "name", league.name, "the league's name"),
    MP_TEXT("league", "address", league.address, "this board's address in the league"),
    MP_TEXT("league", "tag", league.tag, "this board's short tag in the league's lists"),
    MP_TEXT("league", "hub", league.hub, "the hub's address"),
    MP_TEXT("league", "outbound", league.outbound, "the directory of packets to send"),
    MP_TEXT("league", "inbound", league.inbound, "the directory of packets received"),
    MP_TEXT("league", "key", league.key, "the league's key"),
    MP_TEXT("league", "members", league.members, "the member boards' addresses"),
    MP_TEXT("rlogin", "boards", rlogin.boards,
            "the boards that may send callers, blank-separated TAG=ADDRESS[/PREFIX] entries"),
};

#undef MP_NUMBER
#undef MP_SWITCH
#undef MP_TEXT
#undef MP_NAME

}  // namespace

// The span points into the static table, so it stays valid for the whole run.
std::span<const SettingRow> SettingRows() { return kRows; }

bool Given(const Settings& s, const char* section, const char* key) {
  // The match is on exact text: "door" and "log" look up "door.log". The setting's value plays no
  // part.
  return s.given.count(std::string(section) + "." + key) != 0;
}

}  // namespace mp
