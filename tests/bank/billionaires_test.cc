// The billionaire list: what both screens show at each prompt of a showing, how the file is
// shortened, and an entry another node appends while the list is on the screen.
#include "bank/billionaires.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "store/data_file.h"
#include "support/caller_screen.h"
#include "support/fake_line.h"
#include "support/scratch_dir.h"

namespace mp {
namespace {

using test::CallerScreen;

constexpr std::string_view kToday = "03-14-2026";
const std::string kDot = "\u00b7";  // CP437 250, the dot of the leader

// A fake line that lets the test look at the screens each time the door waits at a prompt,
// before the scripted key arrives.
class PromptLine : public test::FakeLine {
 public:
  // Only a wait with a scripted key left counts as a prompt. The hook runs before the base class
  // handles the wait, so it sees the screens as they were before that key, and it gets the number
  // of earlier prompts: 0 at the first.
  void OnWait() override {
    if (!incoming.empty() && atPrompt) atPrompt(prompts);
    if (!incoming.empty()) ++prompts;
    FakeLine::OnWait();
  }
  std::function<void(int)> atPrompt;
  int prompts = 0;
};

// Both sides of the door at one prompt, kept so that the checks can run after the showing has
// ended.
struct Snapshot {
  std::string sent;                // all the caller had received
  std::vector<std::string> local;  // the local rows as UTF-8, trailing blanks dropped
};

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Each test writes the list file, queues one key for each prompt it expects, runs the showing and
// then checks the snapshots and the file. The number of snapshots therefore shows how many prompts
// took a key.
class BillionairesTest : public ::testing::Test {
 protected:
  BillionairesTest() {
    auto l = std::make_unique<PromptLine>();
    // The terminal's port takes ownership of the line below, so the plain pointer is taken first;
    // it is what the tests use to queue keys and change the hook.
    line = l.get();
    line->clock = &f.clock;
    f.line = line;
    Parts(f.term).port.UseLine(std::move(l), {}, 1);
    // The same day as kToday, which the tests expect wherever the door writes today's date.
    f.clock.wall = WallTime{.year = 2026, .month = 3, .day = 14};
    v.playerName = "JOHN DOE";
    v.playerCash = 1000000000;
    v.dataPath = dir;
    // A test that sets its own hook replaces this one and gets no snapshots.
    line->atPrompt = [this](int) { snaps.push_back(Take()); };
  }
  Snapshot Take() {
    // The empty string fills index 0, so that local[r] is screen row r, counted from 1 as RowText
    // does.
    Snapshot s{f.Sent(), {""}};
    for (int r = 1; r <= 25; ++r) {
      s.local.push_back(TrimRight(CallerScreen::Utf8FromCp437(RowText(LocalGrid(f.term), r))));
    }
    return s;
  }

  // The caller's screen as it stood at a snapshot; it must match the local screen row by row.
  std::unique_ptr<CallerScreen> Caller(const Snapshot& s) {
    // A snapshot holds everything sent since the start, so a new screen fed with all of it reaches
    // the state of that prompt, whatever earlier pages left behind.
    auto c = std::make_unique<CallerScreen>();
    c->Feed(s.sent);
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(c->RowText(r), s.local[r]) << "row " << r;
    return c;
  }

  void Keys(int n) {
    for (int i = 0; i < n; ++i) line->incoming.push_back("\r");
  }

  static std::string Name(int i) { return "BILLIONAIRE NUMBER " + std::to_string(i); }
  // Month and day cycle separately, and the day stays within 28, so each date exists: entry 13
  // gives 01-13-2025 and entry 29 gives 05-01-2025.
  static std::string Date(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d-%02d-2025", (i - 1) % 12 + 1, (i - 1) % 28 + 1);
    return text;
  }

  // The file's own form, two CR LF ended lines for each entry, with both ends included. ListOf(2,
  // 23) is what must remain of ListOf(1, 23) once the oldest entry is gone.
  static std::string ListOf(int from, int to) {
    std::string content;
    for (int i = from; i <= to; ++i) content += Name(i) + "\r\n" + Date(i) + "\r\n";
    return content;
  }

  // Entry i as it stands from column 10: the name, dots to 52 characters, the date at column 62.
  static std::string EntryRow(int i) {
    std::string row = std::string(9, ' ') + Name(i);
    // Counted in characters and not by row.size(), because the dot takes two bytes in UTF-8.
    // "BILLIONAIRE NUMBER 1" has 20 characters and gets 32 dots, which puts the date at 9 + 52 + 1
    // = column 62.
    for (size_t k = Name(i).size(); k < 52; ++k) row += kDot;
    return row + Date(i);
  }

  void ExpectEntries(const CallerScreen& c, int first, int last, int fromRow) {
    for (int i = first; i <= last; ++i) {
      EXPECT_EQ(c.RowText(fromRow + i - first), EntryRow(i)) << "entry " << i;
    }
  }

  // The order of these members matters: dir is made from scratch, and path from dir.
  test::ScratchDir scratch;
  const std::string dir = scratch.dir;
  const std::string path = dir + "BILLION.DAT";
  test::FakeTerminal f;
  PromptLine* line;
  VisitState v;
  std::vector<Snapshot> snaps;
};

TEST_F(BillionairesTest, AnEmptyListShowsTheCallerWhereABillionaireWouldStand) {
  Keys(2);
  ShowBillionaires(f.term, v);
  ASSERT_EQ(snaps.size(), 2u);
  auto first = Caller(snaps[0]);
  EXPECT_EQ(first->Text(3, 10, 62),
            " PLAYER                         DATE OF LAST $BILLION DEPOSIT ");
  EXPECT_EQ(first->Fg(3, 10), 0);
  EXPECT_EQ(first->Bg(3, 10), 4);
  EXPECT_EQ(first->RowText(12),
            std::string(14, ' ') + "NOBODY HAS SCORED OVER A BILLION DOLLARS YET!");
  EXPECT_EQ(first->Text(13, 15, 28), "Press [ENTER] to continue...");
  EXPECT_EQ(first->Fg(13, 15), 4);
  // Row 5 is still blank at the first prompt; the caller's own name and today's date appear there
  // only after the key.
  EXPECT_EQ(first->RowText(5), "");
  auto second = Caller(snaps[1]);
  EXPECT_EQ(second->Text(5, 12, 8), "JOHN DOE");
  EXPECT_EQ(second->Text(5, 60, 10), kToday);
  EXPECT_EQ(second->Text(12, 15, 53), "BUT YOUR NAME SURE WOULD LOOK GOOD IN HERE... (hint!)");
  // A missing list is created empty.
  EXPECT_EQ(ReadFileIfExists(path), std::optional<std::string>(""));
}

TEST_F(BillionairesTest, ATwelveCharacterNameGetsFortyDotsAndTheDateAtColumn62) {
  // The name's 12 characters from column 10 and 40 dots from column 22 make up the 52, so the date
  // starts at column 62.
  AppendToFile(path, "ABCDEFGHIJKL\r\n12-31-2025\r\n");
  Keys(1);
  ShowBillionaires(f.term, v);
  ASSERT_EQ(snaps.size(), 1u);
  auto c = Caller(snaps[0]);
  EXPECT_EQ(c->Text(5, 10, 12), "ABCDEFGHIJKL");
  std::string dots;
  for (int i = 0; i < 40; ++i) dots += kDot;
  EXPECT_EQ(c->Text(5, 22, 40), dots);
  EXPECT_EQ(c->Text(5, 62, 10), "12-31-2025");
  EXPECT_EQ(c->Fg(5, 10), 7);
  EXPECT_EQ(c->Text(23, 23, 28), "Press [ENTER] to continue...");
}

TEST_F(BillionairesTest, FifteenEntriesFillTwoPagesAndBlankTheRestOfTheFirst) {
  AppendToFile(path, ListOf(1, 15));
  Keys(2);
  ShowBillionaires(f.term, v);
  ASSERT_EQ(snaps.size(), 2u);
  auto page = Caller(snaps[0]);
  ExpectEntries(*page, 1, 10, 5);
  EXPECT_EQ(page->Text(24, 1, 31), "PRESS [ENTER] FOR MORE NAMES...");
  auto last = Caller(snaps[1]);
  ExpectEntries(*last, 11, 15, 5);
  // Entries 6 to 10 stood in these rows on the first page and must not show through beneath the
  // shorter second page.
  for (int r = 10; r <= 14; ++r) EXPECT_EQ(last->RowText(r), "") << "row " << r;
  EXPECT_EQ(last->Text(23, 23, 28), "Press [ENTER] to continue...");
  // The prompt of the first page stays on row 24 while the final prompt stands on row 23.
  EXPECT_EQ(last->Text(24, 1, 31), "PRESS [ENTER] FOR MORE NAMES...");
  EXPECT_EQ(ReadWholeFile(path), ListOf(1, 15));
}

TEST_F(BillionairesTest, TenEntriesAskForMoreAndStayForTheFinalPrompt) {
  // A page that is exactly full asks for more although no entry follows. The final prompt then
  // comes with the same ten entries still in place, unlike the showing of twenty, which ends on
  // blank rows.
  AppendToFile(path, ListOf(1, 10));
  Keys(2);  // a third prompt would find no key and end in the inactivity trap
  ShowBillionaires(f.term, v);
  ASSERT_EQ(snaps.size(), 2u);
  EXPECT_EQ(Caller(snaps[0])->Text(24, 1, 31), "PRESS [ENTER] FOR MORE NAMES...");
  auto last = Caller(snaps[1]);
  ExpectEntries(*last, 1, 10, 5);
  EXPECT_EQ(last->Text(23, 23, 28), "Press [ENTER] to continue...");
  EXPECT_EQ(ReadWholeFile(path), ListOf(1, 10));
}

TEST_F(BillionairesTest, TwentyEntriesLeaveTheEntryRowsBlankForTheFinalPrompt) {
  AppendToFile(path, ListOf(1, 20));
  // Two full pages and the final prompt, which here gets a screen of its own.
  Keys(3);
  ShowBillionaires(f.term, v);
  ASSERT_EQ(snaps.size(), 3u);
  ExpectEntries(*Caller(snaps[0]), 1, 10, 5);
  ExpectEntries(*Caller(snaps[1]), 11, 20, 5);
  auto last = Caller(snaps[2]);
  for (int r = 5; r <= 14; ++r) EXPECT_EQ(last->RowText(r), "") << "row " << r;
  EXPECT_EQ(last->Text(23, 23, 28), "Press [ENTER] to continue...");
  EXPECT_EQ(ReadWholeFile(path), ListOf(1, 20));
}

TEST_F(BillionairesTest, TwentyThreeEntriesLoseTheOldestAfterTheShowing) {
  AppendToFile(path, ListOf(1, 23));
  // Pages of 10, 10 and 3 entries; the last page shares its screen with the final prompt.
  Keys(3);
  ShowBillionaires(f.term, v);
  ASSERT_EQ(snaps.size(), 3u);
  auto last = Caller(snaps[2]);
  ExpectEntries(*last, 21, 23, 5);
  for (int r = 8; r <= 14; ++r) EXPECT_EQ(last->RowText(r), "") << "row " << r;
  // The showing itself still had entry 1; the file loses it only afterwards, going from 23 entries
  // to 22.
  EXPECT_EQ(ReadWholeFile(path), ListOf(2, 23));
  // 22 entries are shown again and left alone.
  Keys(3);
  ShowBillionaires(f.term, v);
  EXPECT_EQ(ReadWholeFile(path), ListOf(2, 23));
}

TEST_F(BillionairesTest, AListLongerThan25IsShownWholeAndLosesOnlyItsOldest) {
  AppendToFile(path, ListOf(1, 31));
  // Pages of 10, 10, 10 and 1 entries take four keys.
  Keys(4);
  ShowBillionaires(f.term, v);
  ASSERT_EQ(snaps.size(), 4u);
  ExpectEntries(*Caller(snaps[2]), 21, 30, 5);
  auto last = Caller(snaps[3]);
  ExpectEntries(*last, 31, 31, 5);
  for (int r = 6; r <= 14; ++r) EXPECT_EQ(last->RowText(r), "") << "row " << r;
  // One showing removes one entry, however long the list is: 31 become 30, not 22.
  EXPECT_EQ(ReadWholeFile(path), ListOf(2, 31));
}

TEST_F(BillionairesTest, AnEntryAppendedByAnotherNodeDuringTheShowingIsKept) {
  AppendToFile(path, ListOf(1, 23));
  const std::string late = "LATECOMER\r\n03-14-2026\r\n";
  line->atPrompt = [&](int prompt) {
    if (prompt != 2) return;  // the final prompt: the list has been read and is on the screen
    // A real second process is needed, so that the lock is contended as it would be between two
    // nodes.
    pid_t pid = fork();
    if (pid == 0) {
      alarm(10);  // a node that kept the lock while it waits for a key would block us for good
      FileLock lock(path);
      AppendToFile(path, late);
      // Leaves at once, without the destructors and exit handlers the child inherited; otherwise
      // it could clean up the scratch directory the parent still uses.
      _exit(0);
    }
    int status = 0;
    // Waiting here makes sure that the append is complete before the final key lets the showing go
    // on to shorten the file. A child ended by its alarm did not exit normally, so the check below
    // fails.
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other node could not append";
  };
  Keys(3);
  ShowBillionaires(f.term, v);
  // Writing back the list as it was read for the screen would lose the latecomer; the shortening
  // has to start from the file as it stands after the last key.
  EXPECT_EQ(ReadWholeFile(path), ListOf(2, 23) + late);
}

TEST_F(BillionairesTest, ANameWithACommaKeepsTheLaterEntriesInPlace) {
  // A name is a whole line. If the comma split it in two, the date would be taken from the wrong
  // place and each later entry would shift.
  AppendToFile(path, "SMITH, JOHN\r\n01-02-2025\r\n" + ListOf(1, 1));
  Keys(1);
  ShowBillionaires(f.term, v);
  ASSERT_EQ(snaps.size(), 1u);
  auto c = Caller(snaps[0]);
  EXPECT_EQ(c->Text(5, 62, 10), "01-02-2025");
  EXPECT_EQ(c->RowText(6), EntryRow(1));
}

TEST_F(BillionairesTest, AddingAppendsNameAndDateAndRestartsAt500) {
  AppendToFile(path, ListOf(1, 2));
  Keys(1);
  AddBillionaire(f.term, v);
  // The fixture starts the caller with exactly 1000000000, so the whole balance is replaced and
  // 500 is not added to it.
  EXPECT_EQ(v.playerCash, 500);
  EXPECT_EQ(ReadWholeFile(path), ListOf(1, 2) + "JOHN DOE\r\n03-14-2026\r\n");
  ASSERT_EQ(snaps.size(), 1u);
  auto c = Caller(snaps[0]);
  EXPECT_EQ(c->Text(2, 5, 64), "CONGRATULATIONS! You've just been added to the BILLIONAIRE list!");
  EXPECT_EQ(c->Text(3, 5, 28), "Press [ENTER] to continue...");
}

TEST_F(BillionairesTest, AddingCreatesAMissingList) {
  // No list is written first, so the file holds just the new record, with no blank line or other
  // text before it.
  Keys(1);
  AddBillionaire(f.term, v);
  EXPECT_EQ(ReadWholeFile(path), "JOHN DOE\r\n03-14-2026\r\n");
}

}  // namespace
}  // namespace mp
