// The listener's log over the real binary: one line per caller on standard output when the visit
// ends or the caller is turned away, with the time, the caller's address, the visit's pid, how it
// ended and its length.
#include <netinet/in.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

#include "support/door_process.h"
#include "support/net_caller.h"
#include "support/prompts.h"

namespace mp::test {
namespace {

// The one log line for the caller at that port; "" when there is none (or more than one).
std::string LineFor(const std::string& output, int port) {
  std::string found;
  std::string needle = " 127.0.0.1:" + std::to_string(port) + " ";
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) break;
    std::string line = output.substr(start, end - start);
    if (line.find(needle) != std::string::npos) {
      if (!found.empty()) return "";
      found = line;
    }
    start = end + 1;
  }
  return found;
}

TEST(ListenerLog, OneLinePerCallerOrderlyHungUpOrBusy) {
  DataDir dir;
  ListenerProcess listener(dir);
  ASSERT_TRUE(listener.Start({"--max-callers", "1"})) << listener.output;

  NetCaller orderly(listener.port());
  const int orderlyPort = PortOf(orderly.fd);
  ASSERT_TRUE(orderly.WaitFor(kNotice));
  ASSERT_TRUE(listener.WaitForChildren(1));
  const pid_t orderlyPid = listener.Children().at(0);
  // A second caller while the one node is taken.
  NetCaller busy(listener.port());
  const int busyPort = PortOf(busy.fd);
  ASSERT_TRUE(busy.WaitForClose());
  ASSERT_TRUE(listener.WaitForOutput(" busy ", 1)) << listener.output;

  orderly.Send("\r\n");
  ASSERT_TRUE(orderly.WaitFor(kNamePrompt));
  ASSERT_TRUE(orderly.WaitFor("_ ", 5000, orderly.got.find(kNamePrompt)));
  orderly.Send("bob\r\n");
  ASSERT_TRUE(orderly.ChoosePassword());
  ASSERT_TRUE(orderly.WaitFor(kMenuPrompt));
  orderly.Send("7");
  ASSERT_TRUE(orderly.WaitForClose());
  ASSERT_TRUE(listener.WaitForOutput(" orderly ", 1)) << listener.output;

  NetCaller hungUp(listener.port());
  const int hungUpPort = PortOf(hungUp.fd);
  ASSERT_TRUE(hungUp.WaitFor(kNotice));
  hungUp.Send("\r\n");
  ASSERT_TRUE(hungUp.WaitFor(kNamePrompt));
  ASSERT_TRUE(hungUp.WaitFor("_ ", 5000, hungUp.got.find(kNamePrompt)));
  hungUp.Send("amy\r\n");
  ASSERT_TRUE(hungUp.ChoosePassword());
  ASSERT_TRUE(hungUp.WaitFor(kMenuPrompt));
  ASSERT_TRUE(listener.WaitForChildren(1));
  const pid_t hungUpPid = listener.Children().at(0);
  hungUp.Hangup();
  ASSERT_TRUE(listener.WaitForOutput(" carrier ", 1)) << listener.output;
  EXPECT_EQ(listener.Stop(), 0);

  const std::string when = "[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}";
  const std::string length = " [0-9]+\\.[0-9] s";
  struct Row {
    int port;
    std::string pid, ending;
    std::string balances;  // what the visit told the listener; none from a caller turned away
  };
  const Row rows[] = {
      {orderlyPort, std::to_string(orderlyPid), "orderly", " balance 500 -> 500"},
      {busyPort, "-", "busy", ""},
      {hungUpPort, std::to_string(hungUpPid), "carrier", " balance 500 -> 500"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.ending);
    std::string line = LineFor(listener.output, r.port);
    EXPECT_TRUE(
        std::regex_match(line, std::regex(when + " 127\\.0\\.0\\.1:" + std::to_string(r.port) +
                                          " pid " + r.pid + " " + r.ending + length + r.balances)))
        << listener.output;
  }
}

TEST(ListenerLog, AFailedVisitIsLoggedWithItsErrorCode) {
  DataDir dir;
  ListenerProcess listener(dir);
  ASSERT_TRUE(listener.Start({}, {{"MOONPURSE_FAULT", "ENOSPC:SCORES.DAT"}})) << listener.output;
  NetCaller c(listener.port());
  const int port = PortOf(c.fd);
  ASSERT_TRUE(c.WaitFor(kNotice));
  c.Send("\r\n");
  ASSERT_TRUE(c.WaitFor(kNamePrompt));
  ASSERT_TRUE(c.WaitFor("_ ", 5000, c.got.find(kNamePrompt)));
  c.Send("bob\r\n");
  ASSERT_TRUE(c.ChoosePassword());
  ASSERT_TRUE(c.WaitFor(kMenuPrompt));
  c.Send("7");  // the save fails: the disk is full
  ASSERT_TRUE(c.WaitForClose());
  ASSERT_TRUE(listener.WaitForOutput(" error ", 1)) << listener.output;
  EXPECT_EQ(listener.Stop(), 0);
  std::string line = LineFor(listener.output, port);
  EXPECT_NE(line.find(" error 61 "), std::string::npos) << listener.output;
}

// The listener's standard output on a pipe nobody reads after the first line: 5,000 callers told
// "busy" write far more than the pipe holds, and the listener still serves the next caller; once
// the pipe is read again, the dropped lines are counted in the log.
TEST(ListenerLog, AnUnreadLogNeverStopsTheListener) {
  DataDir dir;
  ListenerProcess listener(dir);
  ASSERT_TRUE(listener.Start({"--max-callers", "1"})) << listener.output;
  auto holder = std::make_unique<NetCaller>(listener.port());
  ASSERT_TRUE(holder->WaitFor(kNotice));
  constexpr int kCallers = 5000;
  int busy = 0;
  for (int i = 0; i < kCallers; ++i) {
    NetCaller c(listener.port());
    if (!c.WaitFor("all nodes busy", 5000)) break;  // the listener no longer answers
    ++busy;
  }
  EXPECT_EQ(busy, kCallers);
  holder.reset();  // the node is free again
  ASSERT_TRUE(listener.WaitForChildren(0));
  NetCaller next(listener.port());
  EXPECT_TRUE(next.WaitFor(kNotice, 10000)) << next.got;
  next.Hangup();
  EXPECT_TRUE(listener.WaitForOutput(" log lines dropped while the log was not read", 1, 20000))
      << listener.output.substr(listener.output.size() > 2000 ? listener.output.size() - 2000 : 0);
  EXPECT_EQ(listener.Stop(), 0);
}

}  // namespace
}  // namespace mp::test

namespace mp::test {
namespace {

// A caller who hangs up at the notice or at the name prompt is a lost carrier in the log, and the
// node is free at once (it was logged as a time-out).
TEST(ListenerLog, AHangUpBeforeTheMenuIsACarrierLoss) {
  DataDir dir;
  ListenerProcess listener(dir);
  ASSERT_TRUE(listener.Start()) << listener.output;
  int ports[2];
  for (int atName = 0; atName < 2; ++atName) {
    NetCaller c(listener.port());
    c.telnet = true;
    ports[atName] = PortOf(c.fd);
    ASSERT_TRUE(c.WaitFor("Press [Q] to Quit, or [ENTER] to Play..."));
    if (atName) {
      c.Send("\r");
      ASSERT_TRUE(c.WaitFor("ENTER YOUR NAME OR HANDLE:  "));
    }
    c.Hangup();
    ASSERT_TRUE(listener.WaitForOutput(" carrier ", atName + 1)) << listener.output;
  }
  EXPECT_EQ(listener.Stop(), 0);
  for (int port : ports)
    EXPECT_NE(LineFor(listener.output, port).find(" carrier "), std::string::npos)
        << listener.output;
  EXPECT_EQ(listener.output.find(" inactivity "), std::string::npos) << listener.output;
}

}  // namespace
}  // namespace mp::test
