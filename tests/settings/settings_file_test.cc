// The settings file on disk: missing is the defaults, and what the safe opener refuses is told.
#include "settings/settings_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "support/planted_files.h"
#include "support/scratch_dir.h"

namespace mp {
namespace {

namespace fs = std::filesystem;

// Runs LoadSettings against a fresh scratch directory for each case, after the case's plant
// function has put something, or nothing, at the settings path. A usable or missing file must give
// no problem; the rest must give the full path followed by the case's text. The Settings object is
// checked in both outcomes.
TEST(LoadSettings, MissingGivesTheDefaultsAndWhatCannotBeUsedIsRefused) {
  struct Case {
    const char* what;
    std::function<void(const test::ScratchDir&, const std::string& at)> plant;
    std::string problem;  // after the file's name; "" when the file is taken
  };
  // The long file is 65537 bytes, one more than 64 * 1024, so it sits just past the limit.
  const Case cases[] = {
      {"no file", [](auto&, auto&) {}, ""},
      {"a good file",
       [](auto& d, auto&) { d.Write("MOONPURSE.INI", "[door]\nidle_seconds = 20\n"); }, ""},
      {"a FIFO", [](auto&, auto& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
       ": refused: not a plain file (a FIFO, a device or a socket)"},
      {"a directory", [](auto&, auto& at) { fs::create_directory(at); }, ": refused: a directory"},
      {"over 64 KB", [](auto& d, auto&) { d.Write("MOONPURSE.INI", std::string(65537, ';')); },
       ": refused: longer than 64 KB"},
      {"a bad value",
       [](auto& d, auto&) { d.Write("MOONPURSE.INI", "[door]\nidle_seconds = 2\n"); },
       " line 2: idle_seconds = 2: allowed 10 to 3600"},
      {"another user's link",
       [](auto& d, auto& at) {
         // A failed ASSERT here returns only from the lambda, and the loop body still goes on to
         // load.
         ASSERT_TRUE(test::PlantForeignSymlink(d.Write("REAL.INI", "[door]\n"), at));
       },
       ": refused: a symbolic link that belongs to another user"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool foreign = std::string(c.what) == "another user's link";
    // Without root this case is skipped, not failed, and the others still run.
    if (foreign && ::geteuid() != 0) continue;  // only root can give a link away
    test::ScratchDir d;
    const std::string at = d.path + "/MOONPURSE.INI";
    c.plant(d, at);
    Settings s;
    std::optional<std::string> problem = LoadSettings(d.path + "/", s);
    if (c.problem.empty()) {
      EXPECT_EQ(problem, std::nullopt);
    } else {
      EXPECT_EQ(problem.value_or(""), at + c.problem);
    }
    // Only the good file changes the value. A refused file leaves the default 150, and so does the
    // bad value 2, which must not be stored before its range is checked.
    EXPECT_EQ(s.door.idleSeconds, std::string(c.what) == "a good file" ? 20 : 150);
  }
}

}  // namespace
}  // namespace mp
