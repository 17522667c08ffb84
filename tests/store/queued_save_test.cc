// The save queue's records: whole ones are read back in order, whatever their bytes; one cut
// short anywhere, or withdrawn, is passed over without losing the records around it. Records a
// holder took aside and died with are committed before the queue's, and nothing is left behind.
#include "store/queued_save.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "store/data_file.h"
#include "support/scratch_dir.h"

namespace mp {
namespace {

using Entries = std::vector<std::string>;

TEST(QueuedSave, WholeRecordsReadBackAndTornOrWithdrawnOnesArePassedOver) {
  const std::string a = QueueRecord("1.10", "A\r\n 700 \r\n");
  const std::string b = QueueRecord("2.20", std::string("B\x01QUEUED 9.9 3\n\r\n 9 \r\n", 22));
  const std::string c = QueueRecord("3.30", "C\r\n 5 \r\n");
  const struct {
    const char* what;
    std::string queue;
    Entries entries;
  } kCases[] = {
      {"empty", "", {}},
      {"in order",
       a + b + c,
       {"A\r\n 700 \r\n", std::string("B\x01QUEUED 9.9 3\n\r\n 9 \r\n", 22), "C\r\n 5 \r\n"}},
      {"the last cut short", a + c.substr(0, c.size() - 1), {"A\r\n 700 \r\n"}},
      {"one cut short before another", a.substr(0, 20) + c, {"C\r\n 5 \r\n"}},
      {"one cut in its head", c.substr(0, 5) + a, {"A\r\n 700 \r\n"}},
      {"a length that overruns",
       QueueRecord("4.40", "X").replace(13, 1, "9") + c,
       {"C\r\n 5 \r\n"}},
      {"withdrawn", a + c + WithdrawalRecord("1.10"), {"C\r\n 5 \r\n"}},
      {"zeros a crash left", std::string(64, '\0') + a, {"A\r\n 700 \r\n"}},
  };
  for (const auto& k : kCases) EXPECT_EQ(QueuedEntries(k.queue), k.entries) << k.what;
}

// Each entry added after the content, so the order they were applied in shows.
// Entries that may be applied already are marked so.
std::string Joined(std::string content, const std::vector<std::string>& entries, EntriesAre are) {
  for (const std::string& e : entries) content += (are == EntriesAre::kNew ? "|" : "|~") + e;
  return content;
}

ino_t InodeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

std::vector<std::string> NamesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& f : std::filesystem::directory_iterator(dir))
    names.push_back(f.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(QueuedSave, RecordsAHolderTookAndDiedWithComeFirstAndNothingIsLeft) {
  test::ScratchDir dir;
  const std::string path = dir.dir + "DATA";
  dir.Write("DATA", "base");
  dir.Write("DATA.TAKEN", QueueRecord("1.1", "old") + QueueRecord("2.1", "older?").substr(0, 9));
  dir.Write("DATA.QUEUE", QueueRecord("3.1", "queued"));
  EXPECT_EQ(ReadWithWaitingEntries(path, Joined), "base|~old|queued");
  SaveQueued(path, "mine", Joined);
  EXPECT_EQ(ReadWithWaitingEntries(path, Joined), "base|~old|queued|mine");
  EXPECT_EQ(NamesIn(dir.path), (std::vector<std::string>{"DATA", "DATA.LCK"}));
}

// A queue a node made and was stopped before writing to holds no record: the next save, finding
// the data file's lock free, commits its own entry and removes the empty queue.
TEST(QueuedSave, AnEmptyQueueLeftBehindIsRemovedByTheNextSave) {
  test::ScratchDir dir;
  const std::string path = dir.dir + "DATA";
  dir.Write("DATA", "base");
  dir.Write("DATA.QUEUE", "");
  SaveQueued(path, "mine", Joined);
  EXPECT_EQ(ReadWithWaitingEntries(path, Joined), "base|mine");
  EXPECT_EQ(NamesIn(dir.path), (std::vector<std::string>{"DATA", "DATA.LCK"}));
}

// A save whose entry is in the file already (a caller's balance as it stood) writes nothing: the
// file is the one that was there. One that changes it, or finds no file, replaces it. Either way
// the temporary file a killed node left is cleared.
TEST(QueuedSave, ACommitThatChangesNothingLeavesTheFileAsItStands) {
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  const ApplyEntries placed = [](std::string content, const std::vector<std::string>& entries,
                                 EntriesAre) {
    for (const std::string& e : entries)
      if (content.find("|" + e) == std::string::npos) content += "|" + e;
    return content;
  };
  const struct {
    const char* what;
    const char* before;  // nullptr: no file
    const char* entry;
    const char* after;
    bool replaced;
  } kCases[] = {
      {"the entry already there", "base|mine", "mine", "base|mine", false},
      {"a new entry", "base|mine", "yours", "base|mine|yours", true},
      {"no file yet", nullptr, "mine", "|mine", true},
  };
  for (const auto& k : kCases) {
    SCOPED_TRACE(k.what);
    test::ScratchDir dir;
    const std::string path = dir.dir + "DATA";
    ino_t before = 0;
    if (k.before) {
      dir.Write("DATA", k.before);
      before = InodeOf(path);
    }
    dir.Write("DATA.tmp" + std::to_string(dead), "torn");
    SaveQueued(path, k.entry, placed);
    EXPECT_EQ(ReadFileIfExists(path).value_or("(none)"), k.after);
    EXPECT_EQ(InodeOf(path) != before, k.replaced);
    EXPECT_EQ(NamesIn(dir.path), (std::vector<std::string>{"DATA", "DATA.LCK"}));
  }
}

}  // namespace
}  // namespace mp
