// The file layer: atomic replacement keeps the old file whole on failure; locks die with their
// process.
#include "common/data_file.h"

#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "common/run_error.h"

namespace mp {
namespace {

// Each test works in its own TempDir, a fresh directory whose path ends in "/" so that file names
// can be appended directly, and whose destructor removes it with all it holds. Files are planted
// with ReplaceFileAtomically and read back with ReadWholeFile, while Count() reveals leftovers,
// since a temporary file beside the target would raise it above 1. Failures must arrive as a
// RunError with the right code, and two tests fork a child to get a process that has really died.
struct TempDir {
  TempDir() {
    char t[] = "/tmp/mp-data-XXXXXX";
    path = std::string(mkdtemp(t)) + "/";
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  size_t Count() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(path), {}));
  }
  std::string path;
};

TEST(DataFile, ReplaceWritesTheWholeContentAndLeavesNoTemporaryFile) {
  TempDir d;
  ReplaceFileAtomically(d.path + "X.DAT", "old");
  ReplaceFileAtomically(d.path + "X.DAT", "new content");
  EXPECT_EQ(ReadWholeFile(d.path + "X.DAT"), "new content");
  EXPECT_EQ(d.Count(), 1u);
}

TEST(DataFile, TemporariesOfDeadNodesAreClearedByTheNextSave) {
  TempDir d;
  pid_t dead = fork();
  if (dead == 0) _exit(0);
  // Reaping the child matters: until then it is a zombie, and its pid still names an existing
  // process.
  waitpid(dead, nullptr, 0);
  ReplaceFileAtomically(d.path + "SCORES.DAT.tmp" + std::to_string(dead), "torn");
  ReplaceFileAtomically(d.path + "SCORES.DAT.tmp1", "pid 1 is alive: kept");
  ReplaceFileAtomically(d.path + "SCORES.DAT", "whole");
  EXPECT_FALSE(std::filesystem::exists(d.path + "SCORES.DAT.tmp" + std::to_string(dead)));
  EXPECT_TRUE(std::filesystem::exists(d.path + "SCORES.DAT.tmp1"));
  EXPECT_EQ(ReadWholeFile(d.path + "SCORES.DAT"), "whole");
}

TEST(DataFile, AFailedReplaceKeepsTheOldFileAndReportsTheCode) {
  TempDir d;
  ReplaceFileAtomically(d.path + "SCORES.DAT", "whole");
  setenv("MOONPURSE_FAULT", "ENOSPC:SCORES.DAT", 1);
  try {
    ReplaceFileAtomically(d.path + "SCORES.DAT", "torn");
    ADD_FAILURE() << "the armed fault did not fire";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code, kErrDiskFull);
  }
  // The environment belongs to the whole process, so a fault left armed would reach later tests
  // run in it.
  unsetenv("MOONPURSE_FAULT");
  EXPECT_EQ(ReadWholeFile(d.path + "SCORES.DAT"), "whole");
  EXPECT_EQ(d.Count(), 1u);
}

TEST(DataFile, MissingFilesAndUnwritableDirectories) {
  TempDir d;
  EXPECT_EQ(ReadFileIfExists(d.path + "NONE"), std::nullopt);
  try {
    ReadWholeFile(d.path + "NONE");
    ADD_FAILURE();
  } catch (const RunError& e) {
    EXPECT_EQ(e.code, kErrFileNotFound);
  }
  try {
    ReplaceFileAtomically(d.path + "no/such/dir/X.DAT", "x");
    ADD_FAILURE();
  } catch (const RunError& e) {
    EXPECT_EQ(e.code, kErrFileNotFound);
  }
}

TEST(DataFile, ALockDiesWithItsProcess) {
  TempDir d;
  std::string file = d.path + "SCORES.DAT";
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  if (child == 0) {
    FileLock held(file);
    char c = 1;
    // The byte is sent only after the lock is taken, so once the parent's read returns, the child
    // is known to hold it.
    if (write(ready[1], &c, 1) != 1) _exit(1);
    pause();  // killed while holding the lock
    _exit(0);
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  // SIGKILL lets no destructor run, so the child's FileLock cannot release itself and only the end
  // of the process can free the lock.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  FileLock mine(file);  // would block for ever if the dead node's lock stayed behind
  SUCCEED();
}

}  // namespace
}  // namespace mp
