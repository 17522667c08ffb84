// What --nodes prints for what a visit tells it: the balance grouped, the time on as h:mm:ss, an
// empty name as "-", and nothing for a line that is not a visit's answer.
#include <gtest/gtest.h>

#include <string>

#include "host/node_watch.h"
#include "port/node_socket.h"

namespace mp {
namespace {

TEST(NodeListRow, EachVisitsAnswerBecomesOneRow) {
  struct Row {
    std::string status;
    std::string row;  // "" for none
  };
  const Row rows[] = {
      {NodeStatusLine(1, "BBS1 127.0.0.1:40112", "LUCKY LUKE", 500, 133),
       "   1  BBS1 127.0.0.1:40112           LUCKY LUKE                $500    0:02:13"},
      {NodeStatusLine(12, "::1", "", 1234567, 3600 * 25 + 61),
       "  12  ::1                            -                   $1,234,567   25:01:01"},
      {NodeStatusLine(3, "web 10.0.0.7", "A\tB\nC", -9000, 0),
       "   3  web 10.0.0.7                   A B C                  $-9,000    0:00:00"},
      {"refused: only the door's user may reach a visit", ""},
      {"1\t2\t3", ""},
  };
  for (const Row& r : rows) EXPECT_EQ(NodeListRow(r.status), r.row) << r.status;
}

}  // namespace
}  // namespace mp
