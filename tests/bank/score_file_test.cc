// The score file: what a visit starts with, where the caller is placed when it ends, the exact
// bytes written, and saves that fail or run on several nodes at once.
#include "bank/score_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/run_error.h"
#include "store/data_file.h"
#include "store/queued_save.h"
#include "support/scratch_dir.h"

namespace mp {
namespace {

namespace fs = std::filesystem;

using Entries = std::vector<std::pair<std::string, int>>;

// A scratch directory with SCORES.DAT's helpers; path keeps its trailing "/".
struct ScoresDir {
  std::string Scores() const { return path + "SCORES.DAT"; }
  void WriteScores(const std::string& bytes) const {
    std::ofstream(Scores(), std::ios::binary) << bytes;
  }
  std::string ReadScores() const {
    std::ifstream in(Scores(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  test::ScratchDir scratch;
  const std::string path = scratch.dir;
};

// The bytes of a file as the system writes it: name line, cash line " N " or "-N ", CR LF.
std::string FileOf(const Entries& entries) {
  std::string out;
  for (const auto& [name, cash] : entries) {
    out += name + "\r\n";
    out += (cash < 0 ? "" : " ") + std::to_string(cash) + " \r\n";
  }
  return out;
}

// Reads back a written file, checking every line end and cash line on the way.
Entries EntriesOf(const std::string& bytes) {
  Entries out;
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find("\r\n", pos);
    if (end == std::string::npos) {
      ADD_FAILURE() << "line without CR LF at byte " << pos;
      return out;
    }
    lines.push_back(bytes.substr(pos, end - pos));
    pos = end + 2;
  }
  if (lines.size() % 2) ADD_FAILURE() << "odd number of lines";
  for (size_t i = 0; i + 1 < lines.size(); i += 2) {
    const std::string& c = lines[i + 1];
    bool wellFormed = c.size() >= 3 && (c[0] == ' ' || c[0] == '-') && c.back() == ' ' &&
                      c.find_first_not_of("0123456789", 1) == c.size() - 1;
    if (!wellFormed) ADD_FAILURE() << "cash line \"" << c << "\"";
    out.emplace_back(lines[i], std::stoi(c));
  }
  return out;
}

Entries NonEmpty(const Entries& all) {
  Entries out;
  for (const auto& e : all)
    if (!e.first.empty()) out.push_back(e);
  return out;
}

VisitState Caller(const ScoresDir& dir, const std::string& name) {
  VisitState v;
  v.dataPath = dir.path;
  v.playerName = name;
  return v;
}

// Fifty other players, P01 richest, P50 with 2,000.
Entries FullTable() {
  Entries e;
  for (int i = 1; i <= 50; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "P%02d", i);
    e.emplace_back(name, 2000 + (50 - i) * 1000);
  }
  return e;
}

TEST(ScoreFile, FirstVisitLeavingWith650WritesTheCallerThen50EmptyEntries) {
  ScoresDir dir;
  VisitState v = Caller(dir, "WIZARD");
  LoadScoreTable(v);
  EXPECT_EQ(v.playerCash, 500);
  v.playerCash = 650;
  SaveScoreFile(v);
  std::string expected = "WIZARD\r\n 650 \r\n";
  for (int i = 0; i < 50; ++i) expected += "\r\n 0 \r\n";
  EXPECT_EQ(dir.ReadScores(), expected);
  EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'), 102);
}

struct LoadCase {
  const char* label;
  std::string file;
  int32_t cash;
};

TEST(ScoreFile, OpeningBalance) {
  std::string sixty;
  for (int i = 1; i <= 60; ++i) sixty += "P" + std::to_string(i) + "\r\n 9000 \r\n";
  const LoadCase cases[] = {
      {"stored 100 gives 500", FileOf({{"A", 4000}, {"ME", 100}}), 500},
      {"stored 101 stays", FileOf({{"A", 4000}, {"ME", 101}}), 101},
      {"not listed gives 500", FileOf({{"A", 4000}, {"B", 3000}}), 500},
      {"the later of two entries counts", FileOf({{"ME", 9000}, {"A", 4000}, {"ME", 2500}}), 2500},
      {"names compare exactly", FileOf({{"me", 9000}, {"ME ", 8000}}), 500},
      {"bare LF ends read the same", "A\n 4000 \nME\n 7777 \n", 7777},
      {"a cash line that is no number reads as 0", "ME\r\nlots\r\n", 500},
      {"a missing cash line reads as 0", FileOf({{"ME", 9000}}) + "ME\r\n", 500},
      {"blanks around the digits do not matter", "ME\r\n   1234   \r\n", 1234},
      {"the 51st entry is not read", sixty + "ME\r\n 5000 \r\n", 500},
      {"an empty file", "", 500},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.label);
    ScoresDir dir;
    dir.WriteScores(c.file);
    VisitState v = Caller(dir, "ME");
    LoadScoreTable(v);
    EXPECT_EQ(v.playerCash, c.cash);
  }
}

TEST(ScoreFile, TableHoldsTheFileOrderAndAtMost50Entries) {
  ScoresDir dir;
  Entries sixty;
  for (int i = 1; i <= 60; ++i) sixty.emplace_back("P" + std::to_string(i), 100000 - i);
  dir.WriteScores(FileOf(sixty));
  VisitState v = Caller(dir, "ME");
  LoadScoreTable(v);
  EXPECT_EQ(v.scores.slots[0].name, "");
  EXPECT_EQ(v.scores.slots[0].cash, 0);
  EXPECT_EQ(v.scores.slots[1].name, "P1");
  EXPECT_EQ(v.scores.slots[50].name, "P50");
  EXPECT_EQ(v.scores.slots[50].cash, 100000 - 50);
}

struct SaveCase {
  const char* label;
  Entries stored;  // the file when the visit began and when it ends
  int32_t cash;    // the caller ME's balance at the save
  Entries shown;   // the non-empty entries written, in order
  size_t entries;  // all entries written, the empty ones included
};

TEST(ScoreFile, PlacementOfTheCaller) {
  Entries full = FullTable();
  Entries fullWithMe = full;
  fullWithMe[19] = {"ME", 31000};
  Entries fullPlus = full;
  fullPlus.insert(fullPlus.begin() + 49, {"ME", 2001});
  Entries fullWithoutMe = full;
  fullWithoutMe.erase(fullWithoutMe.begin() + 19);

  const SaveCase cases[] = {
      {"between equal and lower",
       {{"A", 1000}, {"B", 800}, {"C", 500}},
       800,
       {{"A", 1000}, {"B", 800}, {"ME", 800}, {"C", 500}},
       51},
      {"richer than all goes first",
       {{"A", 1000}, {"B", 800}, {"C", 500}},
       1001,
       {{"ME", 1001}, {"A", 1000}, {"B", 800}, {"C", 500}},
       51},
      {"after every equal balance",
       {{"A", 1000}, {"B", 800}, {"C", 800}, {"D", 500}},
       800,
       {{"A", 1000}, {"B", 800}, {"C", 800}, {"ME", 800}, {"D", 500}},
       51},
      {"poorer than all goes after the last player",
       {{"A", 1000}, {"B", 800}},
       5,
       {{"A", 1000}, {"B", 800}, {"ME", 5}},
       51},
      {"the old entry moves up",
       {{"A", 1000}, {"B", 900}, {"ME", 700}, {"C", 500}},
       950,
       {{"A", 1000}, {"ME", 950}, {"B", 900}, {"C", 500}},
       50},
      {"the old entry moves down",
       {{"A", 1000}, {"ME", 900}, {"B", 700}, {"C", 500}},
       600,
       {{"A", 1000}, {"B", 700}, {"ME", 600}, {"C", 500}},
       50},
      {"both duplicates left out, one written",
       {{"A", 1000}, {"ME", 800}, {"B", 700}, {"ME", 650}, {"C", 500}},
       600,
       {{"A", 1000}, {"B", 700}, {"ME", 600}, {"C", 500}},
       49},
      {"a balance of 0 is dropped", {{"A", 1000}, {"ME", 500}}, 0, {{"A", 1000}}, 49},
      {"a negative balance is dropped", {{"A", 1000}, {"ME", 500}}, -40, {{"A", 1000}}, 49},
      {"full table, 2,000 is not above the 50th", full, 2000, full, 50},
      {"full table, caller listed and now at the 50th's balance", fullWithMe, 2000, fullWithoutMe,
       49},
      {"full table, caller above the 50th makes 51", full, 2001, fullPlus, 51},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.label);
    ScoresDir dir;
    dir.WriteScores(FileOf(c.stored));
    VisitState v = Caller(dir, "ME");
    LoadScoreTable(v);
    v.playerCash = c.cash;
    SaveScoreFile(v);
    Entries written = EntriesOf(dir.ReadScores());
    EXPECT_EQ(NonEmpty(written), c.shown);
    EXPECT_EQ(written.size(), c.entries);
    for (const auto& e : written) {
      if (e.first.empty()) {
        EXPECT_EQ(e.second, 0);
      }
    }
  }
}

TEST(ScoreFile, FiftyFirstEntryIsDroppedAtTheNextVisit) {
  ScoresDir dir;
  dir.WriteScores(FileOf(FullTable()));
  VisitState v = Caller(dir, "ME");
  LoadScoreTable(v);
  v.playerCash = 2001;
  SaveScoreFile(v);
  VisitState next = Caller(dir, "P50");
  LoadScoreTable(next);
  EXPECT_EQ(next.playerCash, 500);
  EXPECT_EQ(next.scores.slots[50].name, "ME");
}

TEST(ScoreFile, NamesReadBackAsWritten) {
  // Commas, leading blanks and other punctuation survive a save and the next load, and the
  // entries after such a name stay in place.
  const std::string names[] = {"SMITH, JOHN", ",", "A,B,C", " KING", "X;Y"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ScoresDir dir;
    dir.WriteScores(FileOf({{"RICH", 90000}, {"POOR", 200}}));
    VisitState v = Caller(dir, name);
    LoadScoreTable(v);
    v.playerCash = 4000;
    SaveScoreFile(v);
    std::string head = "RICH\r\n 90000 \r\n" + name + "\r\n 4000 \r\nPOOR\r\n 200 \r\n";
    EXPECT_EQ(dir.ReadScores().substr(0, head.size()), head);
    VisitState again = Caller(dir, name);
    LoadScoreTable(again);
    EXPECT_EQ(again.playerCash, 4000);
    EXPECT_EQ(again.scores.slots[2].name, name);
    EXPECT_EQ(again.scores.slots[3].name, "POOR");
    EXPECT_EQ(again.scores.slots[3].cash, 200);
  }
}

TEST(ScoreFile, SaveUsesTheFileAsItStandsAtSaveTime) {
  ScoresDir dir;
  dir.WriteScores(FileOf({{"A", 1000}, {"ME", 900}}));
  VisitState v = Caller(dir, "ME");
  LoadScoreTable(v);
  // Another node's visit ends meanwhile: B joins, A has gone up.
  dir.WriteScores(FileOf({{"A", 3000}, {"B", 950}, {"ME", 900}}));
  v.playerCash = 940;
  SaveScoreFile(v);
  EXPECT_EQ(NonEmpty(EntriesOf(dir.ReadScores())), (Entries{{"A", 3000}, {"B", 950}, {"ME", 940}}));
}

// Runs a save in a child process as an unprivileged user when the tests run as root, so that
// the directory's permissions count; returns the RunError code (0 when the save succeeded).
int SaveInChild(VisitState& v, bool dropPrivileges) {
  pid_t pid = fork();
  if (pid == 0) {
    if (dropPrivileges && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(200);
    try {
      SaveScoreFile(v);
    } catch (const RunError& e) {
      _exit(e.code);
    } catch (...) {
      _exit(201);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 202;
}

TEST(ScoreFile, FailedSaveReportsItsErrorAndLeavesTheOldFileWhole) {
  const std::string old = FileOf({{"A", 1000}, {"ME", 900}});
  {
    SCOPED_TRACE("read-only directory");
    ScoresDir dir;
    dir.WriteScores(old);
    std::ofstream(dir.Scores() + ".LCK");  // left by an earlier save, so the lock is taken
    ::chmod((dir.Scores() + ".LCK").c_str(), 0666);
    ::chmod(dir.path.c_str(), 0555);
    VisitState v = Caller(dir, "ME");
    LoadScoreTable(v);
    v.playerCash = 5000;
    EXPECT_EQ(SaveInChild(v, geteuid() == 0), kErrPermissionDenied);
    EXPECT_EQ(dir.ReadScores(), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 2);
  }
  {
    SCOPED_TRACE("disk full");
    ScoresDir dir;
    dir.WriteScores(old);
    VisitState v = Caller(dir, "ME");
    LoadScoreTable(v);
    v.playerCash = 5000;
    ::setenv("MOONPURSE_FAULT", "ENOSPC:SCORES.DAT", 1);
    int code = 0;
    try {
      SaveScoreFile(v);
    } catch (const RunError& e) {
      code = e.code;
    }
    ::unsetenv("MOONPURSE_FAULT");
    EXPECT_EQ(code, kErrDiskFull);
    EXPECT_EQ(dir.ReadScores(), old);
  }
}

TEST(ScoreFile, NodesSavingAtOnceKeepEveryBalance) {
  ScoresDir dir;
  dir.WriteScores(FileOf({{"A", 90000}, {"B", 50000}, {"C", 100}}));
  constexpr int kNodes = 8;
  // Every visit began before any ended: each loaded the same file.
  std::vector<VisitState> visits;
  for (int k = 0; k < kNodes; ++k) {
    visits.push_back(Caller(dir, k == 0 ? "B" : "NODE" + std::to_string(k)));
    LoadScoreTable(visits.back());
    visits.back().playerCash = 1000 * (k + 1);
  }
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  std::vector<pid_t> children;
  for (int k = 0; k < kNodes; ++k) {
    pid_t pid = fork();
    if (pid == 0) {
      close(gate[1]);
      char c;
      while (read(gate[0], &c, 1) > 0) {
      }
      try {
        SaveScoreFile(visits[k]);
      } catch (...) {
        _exit(1);
      }
      _exit(0);
    }
    children.push_back(pid);
  }
  close(gate[0]);
  close(gate[1]);  // all nodes start saving now
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  Entries expected = {{"A", 90000}};
  for (int k = kNodes - 1; k >= 1; --k)
    expected.emplace_back("NODE" + std::to_string(k), 1000 * (k + 1));
  expected.emplace_back("B", 1000);
  expected.emplace_back("C", 100);
  EXPECT_EQ(NonEmpty(EntriesOf(dir.ReadScores())), expected);
}

// Saves made together: the file they meet and the saves, each a name and the balance it saves.
struct SaveBatch {
  std::string file;
  Entries saves;
};

std::vector<SaveBatch> SaveBatches() {
  const Entries full = FullTable();
  return {
      {"", {{"A", 700}, {"B", 900}, {"A", 300}}},
      {FileOf(full), {{"P50", 2000}}},
      {FileOf(full), {{"NEW", 2500}, {"P49", 3000}}},
      {FileOf(full), {{"P50", 99000}, {"NEW", 1500}, {"RICH", 80000}, {"P01", 100}}},
      {FileOf(full), {{"X", 60000}, {"Y", 60000}, {"X", 2000}}},
      {FileOf({{"ME", -5}, {"YOU", 0}}), {{"YOU", -7}, {"ME", 2000000000}}},
  };
}

std::vector<std::string> EntriesOfSaves(const Entries& saves) {
  std::vector<std::string> entries;
  for (const auto& [name, cash] : saves) entries.push_back(FileOf({{name, cash}}));
  return entries;
}

// Entries applied together leave the bytes the same saves leave one after another (the last one's
// fifty-first entry included), and an entry that is not whole is passed over.
TEST(ScoreFile, EntriesAppliedTogetherWriteWhatSavesInTurnWrite) {
  for (const SaveBatch& c : SaveBatches()) {
    std::string inTurn = c.file;
    for (const auto& [name, cash] : c.saves)
      inTurn = ComposeScoreFile(ParseScoreFile(inTurn), name, cash);
    std::vector<std::string> entries = EntriesOfSaves(c.saves);
    EXPECT_EQ(ApplyScoreEntries(c.file, entries), inTurn);
    entries.insert(entries.begin() + 1, "TORN\r\n 12");
    EXPECT_EQ(ApplyScoreEntries(c.file, entries), inTurn) << "with a torn entry";
  }
}

// A holder stopped after its replacement of the file and before its removal of the records
// leaves them to be applied again, and a reader may find them beside the file that holds them:
// the second time they take nobody off the list, and the caller who stands 50th stays listed
// (placed again with his balance, he would fall out, and his next visit would start at 500).
TEST(ScoreFile, EntriesThatMayBeAppliedAlreadyTakeNobodyOffTheSecondTime) {
  const Entries full = FullTable();
  for (const SaveBatch& c : SaveBatches()) {
    const std::vector<std::string> entries = EntriesOfSaves(c.saves);
    const Entries once =
        NonEmpty(EntriesOf(ComposeScoreTable(ParseScoreFile(ApplyScoreEntries(c.file, entries)))));
    const Entries again = NonEmpty(EntriesOf(ComposeScoreTable(ParseScoreFile(ApplyScoreEntries(
        ApplyScoreEntries(c.file, entries), entries, EntriesAre::kMaybeApplied)))));
    for (const auto& listed : once)
      EXPECT_NE(std::find(again.begin(), again.end(), listed), again.end())
          << listed.first << " taken off by " << c.saves.size() << " entries applied again";
  }
  EXPECT_EQ(NonEmpty(EntriesOf(ApplyScoreEntries(FileOf(full), {FileOf({{"P50", 2000}})},
                                                 EntriesAre::kMaybeApplied))),
            full);

  // The same through the files: the 50th's record left beside the file that holds it.
  ScoresDir dir;
  dir.WriteScores(FileOf(full));
  dir.scratch.Write("SCORES.DAT.TAKEN", QueueRecord("1.1", FileOf({{"P50", 2000}})));
  VisitState fiftieth = Caller(dir, "P50");
  LoadScoreTable(fiftieth);
  EXPECT_EQ(fiftieth.playerCash, 2000);
  VisitState other = Caller(dir, "NEW");
  other.playerCash = 700;
  SaveScoreFile(other);
  EXPECT_EQ(NonEmpty(EntriesOf(dir.ReadScores())), full);
  EXPECT_FALSE(ReadFileIfExists(dir.Scores() + ".TAKEN"));
}

// Two hundred nodes quit at once and every other one is killed (SIGKILL) at a random moment of its
// save, in three rounds of different moments: the file stays whole, holds only balances that were
// saved, and holds every balance whose save ended unless fifty richer ones pushed it off (a file
// written with a fifty-first entry keeps it until the next load drops it); an
// entry a killed node left waiting is whole, and the next save takes it in and leaves nothing
// behind.
TEST(ScoreFile, NodesKilledAnywhereInTheirSaveLoseNoFinishedBalance) {
  constexpr int kNodes = 200;
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    ScoresDir dir;
    std::map<std::string, int> started;
    for (int k = 0; k < kNodes; ++k) started["N" + std::to_string(k)] = 1000 + 7 * k;
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> children;
    for (int k = 0; k < kNodes; ++k) {
      pid_t pid = fork();
      if (pid == 0) {
        close(gate[1]);
        char c;
        while (read(gate[0], &c, 1) > 0) {
        }
        VisitState v = Caller(dir, "N" + std::to_string(k));
        v.playerCash = started[v.playerName];
        try {
          SaveScoreFile(v);
        } catch (...) {
          _exit(1);
        }
        _exit(0);
      }
      children.push_back(pid);
    }
    close(gate[0]);
    close(gate[1]);  // every node quits now
    std::mt19937 random(seed);
    std::vector<int> victims;
    for (int k = 0; k < kNodes; k += 2) victims.push_back(k);
    std::shuffle(victims.begin(), victims.end(), random);
    std::uniform_int_distribution<int> pause(0, 400);  // microseconds between kills
    for (int k : victims) {
      std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
      kill(children[static_cast<size_t>(k)], SIGKILL);
    }
    std::vector<std::pair<std::string, int>> finished;
    for (int k = 0; k < kNodes; ++k) {
      int status = 0;
      waitpid(children[static_cast<size_t>(k)], &status, 0);
      EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) != 0)
          << "node " << k << " failed its save";
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        finished.emplace_back("N" + std::to_string(k), 1000 + 7 * k);
    }
    // What a finished save guarantees, of the file as it stands.
    auto check = [&](const Entries& file) {
      std::map<std::string, int> listed;
      for (const auto& [name, cash] : file) {
        EXPECT_TRUE(started.count(name) && started[name] == cash) << name << " " << cash;
        EXPECT_TRUE(listed.emplace(name, cash).second) << name << " listed twice";
      }
      for (const auto& [name, cash] : finished) {
        const int saved = cash;  // Clang 14 does not let a lambda capture a structured binding
        const bool pushedOff = std::count_if(file.begin(), file.end(), [&](const auto& e) {
                                 return e.second >= saved;
                               }) >= 50;
        EXPECT_TRUE(listed.count(name) || pushedOff)
            << name << "'s finished save is gone (" << file.size() << " listed, the last with "
            << (file.empty() ? 0 : file.back().second) << ")";
      }
    };
    check(NonEmpty(EntriesOf(dir.ReadScores())));
    // The entries killed nodes left waiting (in the queue, or in one a killed holder took), as
    // the next load takes them in.
    const std::string waiting = ReadFileIfExists(dir.Scores() + ".TAKEN").value_or("") +
                                ReadFileIfExists(dir.Scores() + ".QUEUE").value_or("");
    for (const std::string& entry : QueuedEntries(waiting)) {
      Entries e = EntriesOf(entry);
      ASSERT_EQ(e.size(), 1u);
      EXPECT_EQ(started[e[0].first], e[0].second) << e[0].first;
    }
    check(NonEmpty(EntriesOf(*ReadWithWaitingEntries(dir.Scores(), ApplyScoreEntries))));
    VisitState last = Caller(dir, "N0");
    last.playerCash = 1000;
    SaveScoreFile(last);
    check(NonEmpty(EntriesOf(dir.ReadScores())));
    for (const auto& f : fs::directory_iterator(dir.path))
      EXPECT_TRUE(f.path().filename().string().rfind("SCORES.DAT.", 0) == std::string::npos ||
                  f.path().filename() == "SCORES.DAT.LCK" ||
                  f.path().filename() == "SCORES.DAT.TURN.LCK")
          << f.path();
  }
}

}  // namespace
}  // namespace mp
