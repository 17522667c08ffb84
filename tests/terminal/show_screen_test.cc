// ShowScreen: who receives the built-in stream and what the local screen shows, with and without
// a ".BSV" screen image, in each visit mode.
#include "terminal/screens.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/run_error.h"
#include "screen/ansi_interpreter.h"
#include "store/data_file.h"
#include "support/caller_screen.h"
#include "support/fake_line.h"
#include "support/scratch_dir.h"
#include "terminal/builtin_screens.h"
#include "terminal/line_editor.h"
#include "terminal/terminal_parts.h"

namespace mp {
namespace {

// The scratch directory as a data path, with its trailing "/".
struct TempDir {
  test::ScratchDir scratch;
  const std::string path = scratch.dir;
};

constexpr std::string_view kCatchUp = "Wait while user's screen catches up...";

// A screen image saved from the colour text screen: every cell 'a'-'z' in turn, yellow on blue.
std::string Image(size_t cellsPresent = 2000) {
  std::string image("\xfd\x00\xb8\x00\x00\xa0\x0f", 7);  // type, segment B800h, offset 0, 4000
  for (size_t i = 0; i < cellsPresent; ++i) {
    image += static_cast<char>('a' + i % 26);
    image += '\x1e';
  }
  return image;
}

std::string Stream(BuiltinScreen screen) {
  std::string all;
  for (std::string_view chunk : ScreenChunks(screen)) all += chunk;
  return all;
}

// The local screen as the console ANSI driver draws the stream on a cleared screen.
LocalScreen DrawnLocally(BuiltinScreen screen) {
  LocalScreen s;
  ClearLocal(s);
  WriteAnsi(s, Stream(screen));
  return s;
}

bool ShowsImage(const LocalScreen& s) {
  // Row 1 and row 3 come from the image whole; row 2 carries the catch-up message at column 4.
  std::string row1, row3;
  for (int c = 1; c <= 80; ++c) {
    row1 += static_cast<char>('a' + (c - 1) % 26);
    row3 += static_cast<char>('a' + (160 + c - 1) % 26);
  }
  return RowText(s, 1) == row1 && RowText(s, 3) == row3 && s.At(1, 1).attr == 0x1e &&
         RowText(s, 2).substr(3, kCatchUp.size()) == kCatchUp && s.row == 2 &&
         s.col == 4 + static_cast<int>(kCatchUp.size());
}

bool Blank(const LocalScreen& s) {
  for (int r = 1; r <= 25; ++r) {
    if (RowText(s, r) != std::string(80, ' ')) return false;
  }
  return true;
}

struct ModeCase {
  const char* name;
  VisitMode mode;
  bool image;
  bool callerGetsStream;
  enum { Drawn, ImageShown, Cleared } local;
};

TEST(ShowScreen, WhoReceivesWhatInEachMode) {
  const ModeCase cases[] = {
      {"REMOTE", VisitMode::Remote, false, true, ModeCase::Drawn},
      {"REMOTE", VisitMode::Remote, true, true, ModeCase::ImageShown},
      {"LOCAL", VisitMode::Local, false, false, ModeCase::Drawn},
      {"LOCAL", VisitMode::Local, true, false, ModeCase::ImageShown},
      {"NO ANSI R", VisitMode::RefusedRemote, false, false, ModeCase::Cleared},
      {"NO ANSI L", VisitMode::RefusedLocal, false, false, ModeCase::Cleared},
      {"NO ANSI L", VisitMode::RefusedLocal, true, false, ModeCase::ImageShown},
  };
  const LocalScreen drawn = DrawnLocally(BuiltinScreen::Dice);
  for (const ModeCase& c : cases) {
    std::string what = std::string(c.name) + (c.image ? " with image" : " without image");
    TempDir dir;
    if (c.image) AppendToFile(dir.path + "DICE.BSV", Image());
    test::FakeTerminal f;
    WriteText(LocalGrid(f.term), "left over from before");
    ShowScreen(f.term, dir.path + "DICE.ANS", c.mode);
    std::string expected = "\x1b[2J";
    if (c.callerGetsStream) expected += Stream(BuiltinScreen::Dice);
    EXPECT_EQ(f.Sent(), expected) << what;
    const LocalScreen& s = LocalGrid(f.term);
    switch (c.local) {
      case ModeCase::Drawn:
        EXPECT_EQ(s.cells, drawn.cells) << what;
        EXPECT_EQ(s.At(1, 1).ch, 0xda) << what;  // the board's message frame
        break;
      case ModeCase::ImageShown: EXPECT_TRUE(ShowsImage(s)) << what; break;
      case ModeCase::Cleared: EXPECT_TRUE(Blank(s)) << what; break;
    }
  }
}

// Without an image, the sysop sees each screen exactly as the caller does.
TEST(ShowScreen, BothScreensShowTheSameCells) {
  for (const char* name : {"GAMEMENU.ANS", "DICE.ANS", "HANGMAN.ANS", "LOTTO.ANS", "WALLET.ANS",
                           "SOURCECODE", "ADDRESS"}) {
    TempDir dir;
    test::FakeTerminal f;
    std::string full = std::string(name).find('.') != std::string::npos ? dir.path + name : name;
    ShowScreen(f.term, full, VisitMode::Remote);
    test::CallerScreen caller;
    caller.Feed(f.Sent());
    int misses = 0;
    for (int r = 1; r <= 25; ++r) {
      for (int c = 1; c <= 80; ++c) {
        const Cell& cell = LocalGrid(f.term).At(r, c);
        bool same = caller.CodepointAt(r, c) == test::CallerScreen::Cp437Codepoint(cell.ch) &&
                    caller.Bg(r, c) == ((cell.attr >> 4) & 7) &&
                    (cell.ch == ' ' || (caller.Fg(r, c) == (cell.attr & 15) &&
                                        caller.Blink(r, c) == ((cell.attr & 0x80) != 0)));
        if (!same && ++misses <= 5) ADD_FAILURE() << name << " row " << r << " col " << c;
      }
    }
    EXPECT_EQ(LocalGrid(f.term).row, caller.CursorRow()) << name;
    EXPECT_EQ(LocalGrid(f.term).col, caller.CursorCol()) << name;
  }
}

TEST(ShowScreen, ANameWithoutKeywordLeavesBothScreensCleared) {
  TempDir dir;
  test::FakeTerminal f;
  WriteText(LocalGrid(f.term), "left over");
  ShowScreen(f.term, dir.path + "README.ANS", VisitMode::Remote);
  EXPECT_EQ(f.Sent(), "\x1b[2J");
  EXPECT_TRUE(Blank(LocalGrid(f.term)));
}

TEST(ShowScreen, AnImageTooShortForItsHeaderIsAFailure) {
  TempDir dir;
  AppendToFile(dir.path + "GAMEMENU.BSV", Image(1000));  // 2000 of the 4000 bytes it records
  test::FakeTerminal f;
  try {
    ShowScreen(f.term, dir.path + "GAMEMENU.ANS", VisitMode::Remote);
    ADD_FAILURE() << "no RunError";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code, kErrReadPastEnd);
  }
}

TEST(ShowScreen, InformationPageImagesAreLookedUpInTheCurrentDirectory) {
  TempDir dir;
  // "SOURCECODE" with its last three characters replaced by "BSV": no dot.
  AppendToFile(dir.path + "SOURCECBSV", Image());
  std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path);
  test::FakeTerminal f;
  ShowScreen(f.term, "SOURCECODE", VisitMode::Local);
  std::filesystem::current_path(before);
  EXPECT_TRUE(ShowsImage(LocalGrid(f.term)));
  EXPECT_EQ(f.Sent(), "\x1b[2J");
}

TEST(ShowScreen, CarrierLossEndsTheStreamBeforeTheNextChunk) {
  TempDir dir;
  test::FakeTerminal f;
  SetTrapPolicy(f.term, test::EveryTrapCounts());
  f.line->carrier = false;
  // Output already collected brings the send buffer so close to a hand-over that the stream's
  // first chunk makes the port write to the line, where the carrier is found gone.
  SendString(Parts(f.term).port, std::string(kSendChunk - 4 - 1, 'x'));
  try {
    ShowScreen(f.term, dir.path + "DICE.ANS", VisitMode::Remote);
    ADD_FAILURE() << "no trap fired";
  } catch (const TrapFired& e) {
    EXPECT_EQ(e.kind, TrapKind::CarrierLoss);
  }
  // Only the first chunk (which clears) reached the local screen: no frame was drawn.
  EXPECT_TRUE(Blank(LocalGrid(f.term)));
  EXPECT_EQ(f.line->sent, "");
}

// A socket line whose caller stops taking bytes right after the door's first write: it still
// holds its sending side open, so nothing but the door's next write can tell that it is gone.
class StopsReadingAfterFirstWrite : public Line {
 public:
  StopsReadingAfterFirstWrite(std::unique_ptr<Line> inner, int caller)
      : inner_(std::move(inner)), caller_(caller) {}
  int PollFd() const override { return inner_->PollFd(); }
  size_t ReadAvailable(char* buf, size_t cap) override { return inner_->ReadAvailable(buf, cap); }
  bool Drained() const override { return inner_->Drained(); }
  bool Write(std::string_view bytes) override {
    bool ok = inner_->Write(bytes);
    if (++writes == 1) ::shutdown(caller_, SHUT_RD);
    return ok;
  }
  bool CarrierPresent() override { return inner_->CarrierPresent(); }
  void DropDtr() override { inner_->DropDtr(); }
  void Close() override { inner_->Close(); }
  int writes = 0;

 private:
  std::unique_ptr<Line> inner_;
  int caller_;
};

// A caller who hangs up while the door is between two writes of a long screen: the second write
// finds the line gone, the rest of the screen is dropped, and the carrier trap ends the prompt
// that follows (not the inactivity trap, which a door that missed the failed write would meet).
TEST(ShowScreen, AHangUpBetweenTwoWritesOfALongScreenEndsTheNextPrompt) {
  TempDir dir;
  int sv[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv), 0);
  Terminal t;
  LineChoice choice;
  choice.kind = LineChoice::Kind::Fd;
  choice.fd = sv[1];
  Port opened;
  ASSERT_TRUE(OpenPort(opened, choice, 1));
  AdoptPort(t, std::move(opened));
  SetTrapPolicy(t, test::EveryTrapCounts());
  SetIdleInterval(t, 2000);
  Port& port = Parts(t).port;
  StopsReadingAfterFirstWrite* stops = nullptr;
  port.WrapLine([&](std::unique_ptr<Line> inner) {
    auto line = std::make_unique<StopsReadingAfterFirstWrite>(std::move(inner), sv[0]);
    stops = line.get();
    return line;
  });
  // Output already collected: the screen's first chunk brings it to a hand-over (the first write),
  // the rest of the screen waits for the prompt's (the second).
  SendString(port, std::string(kSendChunk - 4 - 1, 'x'));
  ShowScreen(t, dir.path + "DICE.ANS", VisitMode::Remote);
  EXPECT_EQ(stops->writes, 1);
  EXPECT_FALSE(port.Collected().empty());
  try {
    std::string typed = ReadCallerLine(t, 1);
    ADD_FAILURE() << "no trap fired; typed \"" << typed << "\"";
  } catch (const TrapFired& e) {
    EXPECT_EQ(e.kind, TrapKind::CarrierLoss);
  }
  EXPECT_EQ(stops->writes, 2);
  EXPECT_TRUE(port.CarrierLost());
  EXPECT_TRUE(port.Collected().empty());
  CloseLine(t);
  ::close(sv[0]);
  ::close(sv[1]);
}

}  // namespace
}  // namespace mp
