// SPOTS.DAT: the exact lines, reading them back, and what the door refuses to open in its place.
#include "games/spots_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "common/run_error.h"
#include "games/game_session.h"
#include "support/scratch_dir.h"

namespace mp {
namespace {

using test::ReadFile;

namespace fs = std::filesystem;

TEST(SpotsFileLines, TheLineOfAGuess) {
  // A1: " 16 ", ten blanks, " 2 ", CR LF
  EXPECT_EQ(SpotLine({16, 2}), " 16 " + std::string(10, ' ') + " 2 \r\n");
  EXPECT_EQ(SpotLine({8, 52}), " 8 " + std::string(11, ' ') + " 52 \r\n");
}

TEST(SpotsFileLines, ReadingSpotsBack) {
  std::string twoLines =
      " 16 " + std::string(10, ' ') + " 2 \r\n" + " 8 " + std::string(11, ' ') + " 52 \r\n";
  EXPECT_EQ(ParseSpots(twoLines), (std::vector<Spot>{{16, 2}, {8, 52}}));
  EXPECT_EQ(ParseSpots("12,36\n14 6"), (std::vector<Spot>{{12, 36}, {14, 6}}));
  // pairs off the grid (row 7, an odd column, column 54) and a lone number are dropped
  EXPECT_EQ(ParseSpots("7 2\r\n12 3\r\n12 54\r\n16 2\r\n9"), (std::vector<Spot>{{16, 2}}));
  EXPECT_TRUE(ParseSpots("").empty());
}

TEST(SpotsFileLines, WhichSpotsAreCleared) {
  const std::vector<Spot> mine = {{16, 2}, {15, 4}};
  const std::string written = SpotLine(mine[0]) + SpotLine(mine[1]);
  EXPECT_EQ(SpotsToClear(written, written, mine), mine);
  EXPECT_EQ(SpotsToClear(std::nullopt, written, mine), mine);
  // another node emptied it and wrote its own guess
  EXPECT_EQ(SpotsToClear(SpotLine({8, 52}), written, mine), mine);
  EXPECT_EQ(SpotsToClear(std::string(""), written, mine), mine);
  // appended to by another node
  EXPECT_EQ(SpotsToClear(written + SpotLine({8, 52}), written, mine), mine);
}

class SpotsFileOnDisk : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::string& content) { scratch.Write(name, content); }

  test::ScratchDir scratch;
  const std::string dir = scratch.dir;
  const std::string path = dir + "SPOTS.DAT";
};

TEST_F(SpotsFileOnDisk, StartEmptiesTheFileAndGuessesAreAppended) {
  Write("SPOTS.DAT", "an old hunt's lines\r\n");
  SpotsFile f(path);
  f.Start();
  EXPECT_EQ(ReadFile(path), "");
  f.Append({16, 2});
  f.Append({16, 2});
  f.Append({12, 36});
  EXPECT_EQ(ReadFile(path), SpotLine({16, 2}) + SpotLine({16, 2}) + SpotLine({12, 36}));
  EXPECT_EQ(f.SpotsGuessed(), (std::vector<Spot>{{16, 2}, {16, 2}, {12, 36}}));
  f.Start();  // the next hunt
  EXPECT_EQ(ReadFile(path), "");
  EXPECT_TRUE(f.remembered().empty());
}

// Two nodes in one current directory: the second hunt to start empties the first one's file.
TEST_F(SpotsFileOnDisk, EachNodeClearsItsOwnSpots) {
  SpotsFile a(path), b(path);
  a.Start();
  a.Append({16, 2});
  a.Append({15, 4});
  b.Start();
  b.Append({8, 52});
  EXPECT_EQ(a.SpotsGuessed(), (std::vector<Spot>{{16, 2}, {15, 4}}));
  EXPECT_EQ(b.SpotsGuessed(), (std::vector<Spot>{{8, 52}}));
}

TEST_F(SpotsFileOnDisk, TheFileRemovedMeansTheSpotsInMemory) {
  SpotsFile f(path);
  f.Start();
  f.Append({14, 6});
  fs::remove(path);
  EXPECT_EQ(f.SpotsGuessed(), (std::vector<Spot>{{14, 6}}));
}

// Whatever stands at SPOTS.DAT that is not a plain file of its own is refused with a RunError,
// and the file behind it keeps its content.
TEST_F(SpotsFileOnDisk, RefusesLinksDirectoriesAndFifos) {
  Write("VICTIM", "precious\r\n");
  struct Case {
    const char* label;
    std::function<void()> plant;
  };
  const Case cases[] = {
      {"symbolic link", [&] { ASSERT_TRUE(test::PlantForeignSymlink(dir + "VICTIM", path)); }},
      {"dangling symbolic link",
       [&] { ASSERT_TRUE(test::PlantForeignSymlink(dir + "NEW", path)); }},
      {"hard link", [&] { fs::create_hard_link(dir + "VICTIM", path); }},
      {"directory", [&] { fs::create_directory(path); }},
      {"fifo", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
  };
  for (const Case& c : cases) {
    c.plant();
    SpotsFile f(path);
    EXPECT_THROW(f.Start(), RunError) << c.label;
    EXPECT_EQ(ReadFile(dir + "VICTIM"), "precious\r\n") << c.label;
    EXPECT_FALSE(fs::exists(dir + "NEW")) << c.label;
    fs::remove_all(path);
  }
}

}  // namespace
}  // namespace mp
