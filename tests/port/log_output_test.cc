// The listener's log output: a reader that stalls never makes a line wait, what does not fit is
// dropped and counted, and the count is logged once the reader drains the queue.
#include "port/log_output.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "support/scratch_dir.h"

namespace mp {
namespace {

std::string ReadAll(int fd) {
  std::string out;
  char buf[65536];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return out;
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return out;
    out.append(buf, static_cast<size_t>(n));
  }
}

TEST(LogOutput, AStalledPipeDropsAndCountsInsteadOfWaiting) {
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  const int saved = ::dup(1);
  ASSERT_EQ(::dup2(p[1], 1), 1);
  LogOutput log;
  ASSERT_TRUE(log.Open());
  ASSERT_EQ(::dup2(saved, 1), 1);  // the test's own standard output back, blocking as it was
  ::close(saved);
  EXPECT_EQ(::fcntl(1, F_GETFL) & O_NONBLOCK, 0);
  const std::string line(99, 'x');
  constexpr int kLines = 10000;  // a megabyte: past the pipe and past the queue
  for (int i = 0; i < kLines; ++i) log.Add(line + "\n");
  EXPECT_TRUE(log.Waiting());
  const uint64_t dropped = log.droppedInAll();
  EXPECT_GT(dropped, 0u);
  EXPECT_LT(dropped, static_cast<uint64_t>(kLines));

  std::string got;
  while (log.Waiting() || got.empty()) {
    got += ReadAll(p[0]);
    log.Flush();
  }
  got += ReadAll(p[0]);
  const std::string note =
      "moonpurse: " + std::to_string(dropped) + " log lines dropped while the log was not read\n";
  ASSERT_GE(got.size(), note.size());
  EXPECT_EQ(got.substr(got.size() - note.size()), note);
  EXPECT_EQ(got.size() - note.size(), (kLines - dropped) * (line.size() + 1));  // whole lines only
  log.Add("after\n");
  EXPECT_EQ(ReadAll(p[0]), "after\n");
  ::close(p[0]);
  ::close(p[1]);
}

TEST(LogOutput, AFileIsAppendedTo) {
  test::ScratchDir dir;
  const std::string path = dir.Write("listener.log", "before\n");
  LogOutput log;
  ASSERT_TRUE(log.Open(path));
  log.Add("one\n");
  log.Add("two\n");
  EXPECT_FALSE(log.Waiting());
  int fd = ::open(path.c_str(), O_RDONLY);
  EXPECT_EQ(ReadAll(fd), "before\none\ntwo\n");
  ::close(fd);
  LogOutput nowhere;
  EXPECT_FALSE(nowhere.Open(dir.path + "/no/such/dir/log"));
}

}  // namespace
}  // namespace mp
