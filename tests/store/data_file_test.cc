// The file layer: atomic replacement keeps the old file whole on failure and never writes through
// a planted name; locks die with their process, belong to the door's user and are never waited
// on without end.
#include "store/data_file.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/run_error.h"
#include "port/hangup.h"
#include "port/signals.h"
#include "support/door_process.h"
#include "support/scratch_dir.h"

namespace mp {
namespace {

using test::HoldLock;

struct TempDir {
  test::ScratchDir scratch;
  const std::string path = scratch.dir;
  size_t Count() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(path), {}));
  }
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
    if (write(ready[1], &c, 1) != 1) _exit(1);
    pause();  // killed while holding the lock
    _exit(0);
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  FileLock mine(file);  // would block for ever if the dead node's lock stayed behind
  SUCCEED();
}

// A name planted where the save puts its temporary file (a hard link to another file, say) is
// removed, never written through; the new file keeps the old one's mode, or gets 0644 less the
// umask.
TEST(DataFile, TheTemporaryFileIsCreatedAnewAndTheModeKept) {
  TempDir d;
  const std::string path = d.path + "SCORES.DAT";
  { std::ofstream(d.path + "OTHER") << "other"; }
  ASSERT_EQ(
      ::link((d.path + "OTHER").c_str(), (path + ".tmp" + std::to_string(::getpid())).c_str()), 0);
  ReplaceFileAtomically(path, "new");
  EXPECT_EQ(ReadWholeFile(d.path + "OTHER"), "other");
  EXPECT_EQ(ReadWholeFile(path), "new");
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u & ~mask);
  // The old mode is kept whatever the umask, the group's and others' write included.
  for (const auto& [umask, old] :
       {std::pair<mode_t, mode_t>{mask, 0600}, {mask, 0664}, {077, 0644}}) {
    SCOPED_TRACE(old);
    ASSERT_EQ(::chmod(path.c_str(), old), 0);
    const mode_t before = ::umask(umask);
    ReplaceFileAtomically(path, "newer");
    ::umask(before);
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, old);
  }
  EXPECT_EQ(ReadWholeFile(path), "newer");
}

// An append adds to what is there; a missing file is made with 0644 less the umask, whatever the
// umask: one that leaves the group's write, and one that takes it and all of the others'.
TEST(DataFile, AnAppendMakesAMissingFileWithTheUmasksMode) {
  for (const auto& [umask, mode] : {std::pair<mode_t, mode_t>{002, 0644}, {027, 0640}}) {
    SCOPED_TRACE(umask);
    TempDir d;
    const std::string path = d.path + "MOONPURSE.LOG";
    const mode_t old = ::umask(umask);
    AppendToFile(path, "one\n");
    AppendToFile(path, "two\n");
    ::umask(old);
    EXPECT_EQ(ReadWholeFile(path), "one\ntwo\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
  }
}

mode_t LockFileModeIn(const std::string& dir) {
  { FileLock lock(dir + "X.DAT"); }
  struct stat st {};
  ::stat((dir + "X.DAT.LCK").c_str(), &st);
  return st.st_mode & 07777;
}

TEST(DataFile, LockFilesAreTheDoorsAloneUnlessTheDirectoryIsShared) {
  TempDir d;
  ASSERT_EQ(::chmod(d.path.c_str(), 0755), 0);
  EXPECT_EQ(LockFileModeIn(d.path), 0600u);
  ASSERT_EQ(::chmod((d.path + "X.DAT.LCK").c_str(), 0644), 0);
  EXPECT_EQ(LockFileModeIn(d.path), 0600u) << "an older, wider lock file is narrowed";
  TempDir shared;
  ASSERT_EQ(::chmod(shared.path.c_str(), 02775), 0);
  EXPECT_EQ(LockFileModeIn(shared.path), 0660u);
}

TEST(DataFile, ALockWaitEndsAtItsDeadlineOrAtAHangUp) {
  TempDir d;
  const std::string file = d.path + "SCORES.DAT";
  pid_t holder = HoldLock(file);
  HandLockWaiter(&NoLineWatch());
  setenv("MOONPURSE_LOCK_WAIT_SECONDS", "0.2", 1);
  try {
    FileLock mine(file);
    ADD_FAILURE() << "locked what another process holds";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code, kErrPermissionDenied);
  }
  unsetenv("MOONPURSE_LOCK_WAIT_SECONDS");
  // A hang-up signal during the wait (in a child, since the flag stays set for the process).
  pid_t waiter = fork();
  if (waiter == 0) {
    InstallDoorSignals();
    try {
      FileLock mine(file);
    } catch (const HangupDuringWait&) {
      _exit(0);
    } catch (...) {
    }
    _exit(1);
  }
  usleep(100000);
  kill(waiter, SIGTERM);
  int status = -1;
  waitpid(waiter, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
}

// The lock of the caller's balance at the end of a visit: a hang-up signal does not end its wait,
// which gets the lock once the other holder lets go.
TEST(DataFile, ALockThatAHangUpMustNotCostKeepsWaiting) {
  TempDir d;
  const std::string file = d.path + "SCORES.DAT";
  pid_t holder = HoldLock(file);
  pid_t waiter = fork();
  if (waiter == 0) {
    InstallDoorSignals();
    try {
      FileLock mine(file, false, LockAtHangup::kKeepsWaiting);
      _exit(HangupSignalled() ? 0 : 2);
    } catch (...) {
    }
    _exit(1);
  }
  usleep(100000);
  kill(waiter, SIGTERM);
  usleep(100000);
  int status = -1;
  EXPECT_EQ(waitpid(waiter, &status, WNOHANG), 0) << "the wait ended at the signal";
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  waitpid(waiter, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace mp
