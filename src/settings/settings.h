// The sysop's settings: what MOONPURSE.INI in the data directory may change, each with the value
// the door has without the file. A door without the file plays exactly as with these defaults.
//
// Every setting is one row of a table (section, key, kind, range, comment, where it lives), so
// the reader, the checks and the printed file with every default come from one list.
#pragma once

#include <cstdint>
#include <set>
#include <span>
#include <string>

namespace mp {

inline constexpr const char* kSettingsFileName = "MOONPURSE.INI";

struct DoorSettings {
  int startingCash = 500;             // a new player's balance, and one stored at 100 or less
  int idleSeconds = 150;              // the inactivity time-out at a prompt
  int playsPerDay = 0;                // visits a caller may start per day; 0: unlimited
  std::string log = "MOONPURSE.LOG";  // the activity log, a name in the data directory
};

struct GamesSettings {
  bool hangman = true;
  bool dice = true;
  bool wallet = true;
  bool lotto = true;
  int jackpotStart = 1000000;  // Lotto's jackpot at the start of each day
};

struct ListenSettings {
  int maxCallers = 32;
  int maxPerAddress = 4;
  int backlog = 4096;       // connections the kernel queues before the listener takes them
  int newNamesPerHour = 3;  // new players' names one network may register an hour
  int ipv4Prefix = 32;      // the bits of an address that name its network, for the limits
  int ipv6Prefix = 64;
  std::string webOrigins;  // the web page's origins a WebSocket may come from; "" the page's own
};

// The league's keys, kept as written; the league checks them itself.
struct LeagueSettings {
  std::string name, address, tag, hub, outbound, inbound, key, members;
};

// The RLogin door server's boards, TAG=ADDRESS[/PREFIX] entries as written; checked by the server.
struct RloginSettings {
  std::string boards;
};

struct Settings {
  DoorSettings door;
  GamesSettings games;
  ListenSettings listen;
  LeagueSettings league;
  RloginSettings rlogin;
  std::set<std::string> given;  // "section.key" of every setting the file gave
  std::string path;             // the file read; "" when there was none
};

enum class SettingKind { Number, Switch, Text };

struct SettingRow {
  const char* section;
  const char* key;
  SettingKind kind;
  int64_t min, max;     // a Number's range
  const char* comment;  // one line for the printed file
  int* (*number)(Settings&);
  bool* (*flag)(Settings&);
  std::string* (*text)(Settings&);
  // A Text's own rule: what is wrong with a value, or nullptr when it is good.
  const char* (*check)(const std::string&) = nullptr;
};

// Every setting, in the order the printed file lists them.
std::span<const SettingRow> SettingRows();

// Whether the file gave a setting ("door", "idle_seconds").
bool Given(const Settings& s, const char* section, const char* key);

}  // namespace mp
