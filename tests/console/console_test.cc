// The console installs itself on a terminal: there the sysop's keys are taken and acted on, and a
// terminal without it hands the same keys to the keyboard's readers like any other.
#include "console/console.h"

#include <gtest/gtest.h>

#include "console/status_line.h"
#include "console/sysop_keys.h"
#include "screen/key_decoder.h"
#include "terminal/terminal_parts.h"

namespace mp {
namespace {

TEST(Console, TheSysopsKeysAreTakenOnlyWhereTheConsoleIsInstalled) {
  const struct {
    const char* bytes;
    const std::string& unit;
  } keys[] = {{"\x1bh", kKeyAltH},
              {"\x1b[A", kKeyUp},
              {"\x1b[B", kKeyDown},
              {"\x1b"
               "c",
               kKeyAltC},
              {"\x1bOP", kKeyF1}};
  for (bool installed : {false, true}) {
    for (const auto& k : keys) {
      SCOPED_TRACE(testing::Message()
                   << (installed ? "console " : "bare ") << testing::PrintToString(k.unit));
      Terminal t;
      FixedClock clock;  // the limit the sysop gives is read at the moment it was given
      SetClock(t, clock);
      if (installed) InstallConsole(t);
      TerminalParts& p = Parts(t);
      p.keyboard.Take(k.bytes);
      EXPECT_EQ(p.keyboard.KeyWaiting(), !installed);
      if (!installed) {
        EXPECT_EQ(p.keyboard.ReadUnit(), k.unit);
        EXPECT_EQ(ConsoleOf(t), nullptr);
      }
      // What the key did: only the console acts on it.
      EXPECT_EQ(p.sysopHangupMarked, installed && &k.unit == &kKeyAltH);
      EXPECT_EQ(TimeLeftSeconds(t),
                installed && &k.unit == &kKeyDown ? std::optional<int64_t>(5 * 60) : std::nullopt);
      EXPECT_EQ(installed && ConsoleOf(t)->chatRequested, installed && &k.unit == &kKeyAltC);
      EXPECT_EQ(StatusLineText(t).find("Alt-H hang up") != std::string::npos,
                installed && &k.unit == &kKeyF1);
    }
  }
}

}  // namespace
}  // namespace mp
