// The local screen of a terminal with no sysop's terminal: nothing is drawn while nobody looks,
// and a console that comes later (a watcher) sees exactly what one there all along sees.
#include "terminal/terminal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "support/fake_line.h"
#include "terminal/output.h"
#include "terminal/screen_keep.h"
#include "terminal/screens.h"
#include "terminal/terminal_parts.h"

namespace mp {
namespace {

// A sysop's terminal stood in for by a file: everything the presenter wrote to it.
struct ConsoleFile {
  ConsoleFile() {
    char path[] = "/tmp/mp_console_XXXXXX";
    fd = mkstemp(path);
    unlink(path);
  }
  ~ConsoleFile() { close(fd); }
  std::string Written() const {
    std::string all(1 << 17, '\0');
    all.resize(static_cast<size_t>(pread(fd, all.data(), all.size(), 0)));
    return all;
  }
  int fd = -1;
};

// The picture a sysop's terminal coming now is drawn, whole.
std::string FrameForNewcomer(Terminal& t) {
  ConsoleFile file;
  Parts(t).presenter.Attach(file.fd);
  FlushBoth(t);
  Parts(t).presenter.Attach(-1);
  return file.Written();
}

// Steps of a visit's drawing, each ended by a flush as at an input wait.
const std::vector<std::function<void(Terminal&)>> kSteps = {
    [](Terminal& t) {
      SetColor(t, 7, 0);
      ClearScreen(t);
      PrintBoth(t, "NOTICE!! a line of text", "");
      SetColor(t, 20, 0);
      PrintBoth(t, "Press [ENTER]", ";");
    },
    [](Terminal& t) {
      ShowScreen(t, "GAMEMENU", VisitMode::Remote);
      RingLocalBell(t);
    },
    [](Terminal& t) {
      MoveCursor(t, 10, CursorColumn(t) + 2);
      PrintBoth(t, std::string(130, '*'), ";");
      EraseToEndOfRow(t);
      WriteLocalMark(t, "_", 23, 0);
      ShowSysopNote(t, 8, "a note\nfor the sysop");
    },
};

TEST(LocalScreen, NothingIsDrawnWithoutAConsoleAndAWatcherLaterSeesTheSameScreen) {
  ConsoleFile always;
  test::FakeTerminal watched, unwatched;
  Parts(watched.term).presenter.Attach(always.fd);
  for (size_t i = 0; i < kSteps.size(); ++i) {
    kSteps[i](watched.term);
    kSteps[i](unwatched.term);
    FlushBoth(watched.term);
    FlushBoth(unwatched.term);
    EXPECT_EQ(Parts(unwatched.term).screen.AppliedBytes(), 0u) << "step " << i;
    EXPECT_EQ(CursorRow(unwatched.term), CursorRow(watched.term)) << "step " << i;
    EXPECT_EQ(CursorColumn(unwatched.term), CursorColumn(watched.term)) << "step " << i;
  }
  EXPECT_NE(always.Written().find('\a'), std::string::npos);  // the bell rang where it was heard
  EXPECT_EQ(unwatched.Sent(), watched.Sent());
  const std::string frame = FrameForNewcomer(watched.term);
  EXPECT_NE(frame.find("for the sysop"), std::string::npos);
  EXPECT_EQ(FrameForNewcomer(unwatched.term), frame);  // no bell from before it came, either
}

TEST(LocalScreen, AScreenShownOverTheBoardPutsBackWhatNobodyWatched) {
  test::FakeTerminal watched, unwatched;
  ConsoleFile always;
  Parts(watched.term).presenter.Attach(always.fd);
  for (Terminal* t : {&watched.term, &unwatched.term}) {
    for (const auto& step : kSteps) step(*t);
    FlushBoth(*t);
    ShowOverScreen(*t, [t] {
      ClearScreen(*t);
      PrintBoth(*t, "the rules of the game", "");
      FlushBoth(*t);
    });
  }
  EXPECT_EQ(unwatched.Sent(), watched.Sent());  // the board redrawn for the caller as it was
  EXPECT_EQ(CursorRow(unwatched.term), CursorRow(watched.term));
  EXPECT_EQ(CursorColumn(unwatched.term), CursorColumn(watched.term));
  EXPECT_EQ(FrameForNewcomer(unwatched.term), FrameForNewcomer(watched.term));
}

// Start-up work left for after the first screen (finding the sysop's terminal) runs once that
// screen is on the caller's line, once only, and a console it attaches shows that screen.
TEST(LocalScreen, WorkLeftForTheFirstScreenRunsOnceThatScreenIsSentAndOnce) {
  test::FakeTerminal f;
  ConsoleFile console;
  int runs = 0;
  std::string onLineThen;
  AfterFirstScreen(f.term, [&](Terminal& t) {
    ++runs;
    onLineThen = f.line->sent;
    Parts(t).presenter.Attach(console.fd);
  });
  kSteps[0](f.term);
  EXPECT_EQ(runs, 0);  // written, not yet sent
  FlushBoth(f.term);
  EXPECT_EQ(runs, 1);
  EXPECT_NE(onLineThen.find("NOTICE!!"), std::string::npos) << onLineThen;
  EXPECT_NE(console.Written().find("NOTICE!!"), std::string::npos);  // at that same flush
  kSteps[1](f.term);
  FlushBoth(f.term);
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace mp
