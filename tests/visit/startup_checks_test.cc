// The start-up checks over the real binary run as an unprivileged user: a data directory or a
// current directory the door cannot write ends the visit before the notice, with the error
// goodbye, and the record reaches the system log through the socket that stands in for /dev/log.
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/run_error.h"
#include "support/door_process.h"
#include "support/prompts.h"
#include "support/remote_caller.h"
#include "support/scratch_dir.h"
#include "support/syslog_sink.h"
#include "visit/startup_checks.h"

namespace mp::test {
namespace {

using test::ScratchDir;  // a directory of the tests' own that the door may not write, or may

struct Case {
  const char* label;
  mode_t dataMode;   // the data directory's permissions
  bool cwdWritable;  // the current directory's
  bool logWritten;   // ERRMESSA.GES takes the record
};

TEST(StartupChecks, AnUnwritableDirectoryEndsTheVisitBeforeAnyGameAndReachesTheSystemLog) {
  const Case cases[] = {
      {"read-only data directory", 0555, true, false},
      {"unwritable current directory", 0777, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SyslogSink log;
    DataDir dir;
    ScratchDir cwd(c.cwdWritable ? 0777 : 0555);
    ::chmod(dir.path().c_str(), c.dataMode);
    DoorProcess door(dir);
    DoorOptions o;
    o.unprivileged = true;
    o.captureErrors = true;
    o.cwd = cwd.dir;
    o.args = {"1"};
    o.env = {{"MOONPURSE_SYSLOG", log.path}, {"MOONPURSE_TIME", "12-21-2026 10:00:00.00"}};
    door.Start(o);
    ASSERT_TRUE(door.WaitForText("Now returning to ")) << door.received;
    EXPECT_EQ(door.WaitExit(), 0);
    // The sysop is told which directory and why, whatever becomes of the logs.
    const std::string refused = c.dataMode == 0555 ? dir.path() : "the current directory";
    EXPECT_NE(door.errors.find("moonpurse: cannot write to " + refused + ": Permission denied"),
              std::string::npos)
        << door.errors;
    // The caller saw the error goodbye and nothing before it: no notice, no name, no game.
    EXPECT_EQ(door.received.find("NOTICE!!"), std::string::npos) << door.received;
    EXPECT_NE(door.received.find(kErrorGoodbye), std::string::npos) << door.received;
    EXPECT_EQ(dir.Exists("ERRMESSA.GES"), c.logWritten);
    if (c.logWritten) {
      EXPECT_EQ(dir.Read("ERRMESSA.GES"), " \r\n12-21-2026            ERROR CODE:  70 \r\n");
    }
    for (const std::string& name : dir.List())
      EXPECT_EQ(name.find("moonpurse-check"), std::string::npos) << name;

    std::vector<std::string> records = log.Receive();
    ASSERT_EQ(records.size(), 1u);
    // User facility, error severity; the ident, the door's pid; the code, the node, the log's fate.
    const std::string tail =
        " moonpurse[" + std::to_string(door.pid()) +
        "]: 12-21-2026 ERROR CODE: 70 (no drop file, line fd:3); " +
        (c.logWritten ? "written to " + dir.path() + "ERRMESSA.GES"
                      : "not written to " + dir.path() + "ERRMESSA.GES (error code 70)");
    EXPECT_TRUE(std::regex_match(
        records[0], std::regex("<11>[A-Z][a-z]{2} [ 123][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2}.*")))
        << records[0];
    EXPECT_EQ(records[0].substr(records[0].size() - std::min(tail.size(), records[0].size())),
              tail);
  }
}

TEST(StartupChecks, AWritableDirectoryPlaysAndLeavesNothingBehind) {
  SyslogSink log;
  DoorOptions o;
  o.unprivileged = true;
  o.env = {{"MOONPURSE_SYSLOG", log.path}};
  RemoteCaller c(o);
  ::chmod(c.dir.path().c_str(), 0777);
  ASSERT_TRUE(c.ReachMenu()) << c.door.received;
  c.door.Send("7");
  EXPECT_EQ(c.door.WaitExit(), 0);
  EXPECT_EQ(c.dir.Read("SCORES.DAT").substr(0, 10), "BOB\r\n 500 ");
  for (const std::string& name : c.dir.List())
    EXPECT_EQ(name.find("moonpurse-check"), std::string::npos) << name;
  EXPECT_TRUE(log.Receive(200).empty());
}

TEST(StartupChecks, AFailureOtherThanPermissionIsAPathAccessError) {
  struct Row {
    std::string dir;
    int code;
  };
  ScratchDir writable(0700);
  const Row rows[] = {
      {"/nonexistent-moonpurse-dir/", kErrPathAccess},
      {"/dev/null/", kErrPathAccess},  // not a directory
      {writable.dir, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.dir);
    int code = 0;
    try {
      CheckWritableDirectory(r.dir);
    } catch (const RunError& e) {
      code = e.code;
    }
    EXPECT_EQ(code, r.code);
  }
}

}  // namespace
}  // namespace mp::test
