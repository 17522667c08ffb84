// The RLogin layer: window-size messages taken out of the caller's bytes and CR NUL made one
// Enter, whatever the reads cut them into; bytes that came with the start read first; output as
// it is.
#include "port/rlogin_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_line.h"

namespace mp {
namespace {

using namespace std::string_literals;
using test::FakeLine;

struct Wrapped {
  explicit Wrapped(std::string arrived = "") {
    auto inner = std::make_unique<FakeLine>();
    fake = inner.get();
    line = MakeRloginLine(std::move(inner), std::move(arrived));
  }
  std::string Deliver(const std::string& chunk) {
    fake->ready += chunk;
    std::string got;
    char buf[5];  // small, so that held bytes come out over several reads
    while (size_t n = line->ReadAvailable(buf, sizeof buf)) got.append(buf, n);
    return got;
  }
  FakeLine* fake;
  std::unique_ptr<Line> line;
};

TEST(RloginLine, CallerInputFedInChunks) {
  const std::string window = "\xff\xffss\0\x19\0\x50\0\0\0\0"s;  // 25 rows, 80 columns
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> reads;  // what arrives, what the door reads
  };
  const std::vector<Case> cases = {
      {"CR NUL is one CR", {{"bob\r\0"s, "bob\r"}}},
      {"CR LF is one CR", {{"bob\r\n", "bob\r"}}},
      {"CR, then NUL in the next read", {{"7\r", "7\r"}, {"\0"s, ""}, {"x", "x"}}},
      {"two Enters", {{"\r\0\r\0"s, "\r\r"}}},
      {"a lone CR and a NUL elsewhere stay", {{"a\rb\0"s, "a\rb\0"s}}},
      {"a window-size message mid-visit", {{"2" + window + "B", "2B"}}},
      {"a window-size message cut in three",
       {{"x" + window.substr(0, 3), "x"},
        {window.substr(3, 5), ""},
        {window.substr(8) + "y", "y"}}},
      {"a window-size message whose sizes hold CR and NUL",
       {{"\xff\xffss\r\0\r\0\r\0\r\0q"s, "q"}}},
      {"two 0xFF not followed by ss are the caller's",
       {{"\xff\xff"
         "ab"s,
         "\xff\xff"
         "ab"s}}},
      {"three 0xFF, then the message", {{"\xff" + window + "z", "\xffz"}}},
      {"one 0xFF then text",
       {{"\xff"
         "a"s,
         "\xff"
         "a"s}}},
      {"0xFF 0xFF s then text", {{"\xff\xffsx"s, "\xff\xffsx"s}}},
  };
  for (const Case& c : cases) {
    Wrapped w;
    for (size_t i = 0; i < c.reads.size(); ++i)
      EXPECT_EQ(w.Deliver(c.reads[i].first), c.reads[i].second) << c.name << ", read " << i + 1;
  }
}

TEST(RloginLine, BytesOfTheStartComeFirstAndOutputIsUnchanged) {
  Wrapped w(
      "\r\0"s
      "\xff\xffss\0\x18\0\x50\0\0\0"s);
  EXPECT_EQ(w.Deliver("\0"
                      "2"s),
            "\r2");
  ASSERT_TRUE(w.line->Write("\xff\r\n\0\x1b[2J"s));
  EXPECT_EQ(w.fake->sent, "\xff\r\n\0\x1b[2J"s);
}

}  // namespace
}  // namespace mp
