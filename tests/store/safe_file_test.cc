// The safe opener: what each kind of name planted in the data directory gives, that nothing waits,
// and the read caps.
#include "store/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "common/run_error.h"
#include "support/planted_files.h"
#include "support/scratch_dir.h"

namespace mp {
namespace {

namespace fs = std::filesystem;

// A scratch directory holding one plain file, PLAIN.
struct Scratch {
  Scratch() { scratch.Write("PLAIN", "plain text"); }
  test::ScratchDir scratch;
  const std::string dir = scratch.dir;
};

TEST(OpenPlainFile, WhatEachKindOfNameGives) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to plant another user's link";
  struct Case {
    const char* what;
    std::function<void(const std::string& dir, const std::string& at)> plant;
    int err;  // 0: opened, and reads as PLAIN
  };
  const Case cases[] = {
      {"a plain file", [](auto& d, auto& at) { fs::copy_file(d + "PLAIN", at); }, 0},
      {"nothing", [](auto&, auto&) {}, ENOENT},
      {"another user's link to a plain file",
       [](auto& d, auto& at) { ASSERT_TRUE(test::PlantForeignSymlink(d + "PLAIN", at)); }, ELOOP},
      {"the door's own link to a plain file",
       [](auto& d, auto& at) { fs::create_symlink(d + "PLAIN", at); }, 0},
      {"a link of the directory's owner, another user",
       [](auto& d, auto& at) {
         ASSERT_EQ(::chown(d.c_str(), test::kOtherUid, test::kOtherUid), 0);
         ASSERT_TRUE(test::PlantForeignSymlink(d + "PLAIN", at));
       },
       0},
      {"the door's own link to /dev/zero",
       [](auto&, auto& at) { fs::create_symlink("/dev/zero", at); }, ENXIO},
      {"a directory", [](auto&, auto& at) { fs::create_directory(at); }, EISDIR},
      {"a FIFO (no writer: opening must not wait)",
       [](auto&, auto& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, ENXIO},
      {"a hard link to a plain file",
       [](auto& d, auto& at) { fs::create_hard_link(d + "PLAIN", at); }, EMLINK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch s;
    const std::string at = s.dir + "NAME";
    c.plant(s.dir, at);
    errno = 0;
    struct stat opened {};
    int fd = OpenPlainFile(at, O_RDONLY, 0644, &opened);
    if (c.err == 0) {
      ASSERT_GE(fd, 0) << std::strerror(errno);
      EXPECT_TRUE(S_ISREG(opened.st_mode));  // the file opened, not a link to it
      EXPECT_EQ(opened.st_size, 10);
      EXPECT_EQ(ReadCapped(fd, 100, opened.st_size), "plain text");
      ::close(fd);
    } else {
      EXPECT_EQ(fd, -1);
      EXPECT_EQ(errno, c.err) << std::strerror(errno);
      EXPECT_EQ(IsRefusal(errno), c.err != ENOENT);
    }
  }
}

// Appending creates a missing file, but never through a link someone else planted, dangling
// or not, and never into a FIFO without a reader.
TEST(OpenPlainFile, AppendingNeverWritesThroughAPlantedName) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to plant another user's link";
  Scratch s;
  const int append = O_WRONLY | O_CREAT | O_APPEND;
  int fd = OpenPlainFile(s.dir + "NEW", append);
  ASSERT_GE(fd, 0);
  ::close(fd);
  EXPECT_TRUE(fs::is_regular_file(s.dir + "NEW"));
  ASSERT_TRUE(test::PlantForeignSymlink(s.dir + "TARGET", s.dir + "DANGLING"));
  EXPECT_EQ(OpenPlainFile(s.dir + "DANGLING", append), -1);
  EXPECT_EQ(errno, ELOOP);
  EXPECT_FALSE(fs::exists(s.dir + "TARGET"));
  fs::create_symlink(s.dir + "OWN", s.dir + "MINE");  // the door's own link: followed, and made
  fd = OpenPlainFile(s.dir + "MINE", append);
  ASSERT_GE(fd, 0) << std::strerror(errno);
  ::close(fd);
  EXPECT_TRUE(fs::is_regular_file(s.dir + "OWN"));
  ASSERT_EQ(::mkfifo((s.dir + "FIFO").c_str(), 0600), 0);
  EXPECT_EQ(OpenPlainFile(s.dir + "FIFO", append), -1);
  EXPECT_EQ(errno, ENXIO);
}

TEST(ReadPlainFile, StopsAtItsCap) {
  Scratch s;
  std::ofstream(s.dir + "TEN") << "0123456789";
  EXPECT_EQ(ReadPlainFile(s.dir + "TEN", 10), "0123456789");
  EXPECT_EQ(ReadPlainFile(s.dir + "NONE", 10), std::nullopt);
  try {
    ReadPlainFile(s.dir + "TEN", 9);
    ADD_FAILURE() << "a file past its cap was read";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code, kErrOverflow);
  }
  int fd = OpenPlainFile(s.dir + "TEN", O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(ReadUpTo(fd, 4), "0123");
  EXPECT_EQ(ReadUpTo(fd, 100), "456789");
  ::close(fd);
  // A refused name is a failure with the code of its refusal.
  ASSERT_EQ(::mkfifo((s.dir + "FIFO").c_str(), 0600), 0);
  try {
    ReadPlainFile(s.dir + "FIFO", 10);
    ADD_FAILURE() << "a FIFO was read";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code, kErrDeviceUnavailable);
  }
}

}  // namespace
}  // namespace mp
