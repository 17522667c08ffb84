// The key stream of either side: every key, fed whole or split at every byte with less than the
// wait between the parts, comes out once and whole; a held sequence is over only after the wait.
#include "screen/key_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mp {
namespace {

std::string Ext(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

// The keys as one side sends them, and the key each is; the ones with a different meaning on the
// sysop's keyboard (Alt-letters, NUL, DEL) are given per side.
struct KeyCase {
  std::string bytes;
  std::string sysop;
  std::string caller;
};

const KeyCase kKeys[] = {
    {"a", "a", "a"},
    {"\r", "\r", "\r"},
    {"\x7f", "\b", "\x7f"},  // DEL: the sysop's Backspace; the caller's profile decides
    {std::string(1, '\0'), Ext(3), std::string(1, '\0')},
    {"\x1b[A", Ext(72), Ext(72)},
    {"\x1bOP", Ext(59), Ext(59)},
    {"\x1b[11~", Ext(59), Ext(59)},
    {"\x1b[1;5A", Ext(72), Ext(72)},
    {"\x1b[[E", Ext(63), Ext(63)},
    {"\x1b[24~", kIgnoredKey, kIgnoredKey},
    {"\x1bh", Ext(35), ""},  // Alt-H on the sysop's keyboard; ESC and "h" from the caller
};

TEST(KeyStream, EveryKeySplitAtEveryByteComesOutOnceAndWhole) {
  for (KeySource source : {KeySource::Sysop, KeySource::Caller}) {
    for (const KeyCase& k : kKeys) {
      const std::string& want = source == KeySource::Sysop ? k.sysop : k.caller;
      if (want.empty()) continue;
      for (size_t cut = 0; cut <= k.bytes.size(); ++cut) {
        SCOPED_TRACE(testing::Message() << (source == KeySource::Sysop ? "sysop " : "caller ")
                                        << testing::PrintToString(k.bytes) << " cut at " << cut);
        KeyStream keys(source);
        int64_t now = 1000;
        keys.Feed(std::string_view(k.bytes).substr(0, cut), now);
        now += kEscapeWaitMs - 1;  // the rest comes just in time
        keys.ExpireIfOverdue(now);
        keys.Feed(std::string_view(k.bytes).substr(cut), now);
        keys.ExpireIfOverdue(now);
        EXPECT_EQ(keys.Take(), want);
        now += 10 * kEscapeWaitMs;
        keys.ExpireIfOverdue(now);
        EXPECT_FALSE(keys.HasKey());
        EXPECT_EQ(keys.Deadline(), std::nullopt);
      }
      // Byte by byte, each just in time.
      KeyStream keys(source);
      int64_t now = 0;
      for (char c : k.bytes) {
        keys.Feed(std::string_view(&c, 1), now);
        now += kEscapeWaitMs - 1;
        keys.ExpireIfOverdue(now);
      }
      EXPECT_EQ(keys.Take(), want) << testing::PrintToString(k.bytes);
      EXPECT_FALSE(keys.HasKey());
    }
  }
}

TEST(KeyStream, AHeldSequenceIsOverOnlyAfterTheWaitSinceItsLastByte) {
  const struct {
    const char* name;
    std::vector<std::string> parts;  // fed kEscapeWaitMs / 2 apart
    std::string key;                 // what the wait makes of what is held
  } cases[] = {
      {"a lone ESC is the Esc key", {"\x1b"}, "\x1b"},
      {"a part of a sequence names nothing", {"\x1b[", "1"}, kIgnoredKey},
  };
  for (KeySource source : {KeySource::Sysop, KeySource::Caller}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      KeyStream keys(source);
      int64_t now = 500;
      for (const std::string& part : c.parts) {
        keys.Feed(part, now);
        now += kEscapeWaitMs / 2;
      }
      const int64_t last = now - kEscapeWaitMs / 2;
      ASSERT_EQ(keys.Deadline(), last + kEscapeWaitMs);
      EXPECT_FALSE(keys.Overdue(last + kEscapeWaitMs - 1));
      keys.ExpireIfOverdue(last + kEscapeWaitMs - 1);
      EXPECT_FALSE(keys.HasKey());
      EXPECT_TRUE(keys.Overdue(last + kEscapeWaitMs));
      keys.ExpireIfOverdue(last + kEscapeWaitMs);
      EXPECT_EQ(keys.Take(), c.key);
      EXPECT_EQ(keys.Deadline(), std::nullopt);
    }
  }
}

TEST(KeyStream, AFilterTakesItsKeysTheQueueHasACapAndDroppingKeepsWhatIsHeld) {
  KeyStream keys(KeySource::Sysop, 3);
  keys.SetFilter([](const std::string& k) { return k == Ext(59); });  // F1
  keys.Feed("a\x1bOPbcde", 0);
  std::vector<std::string> got;
  for (const std::string& k : keys.TakeAll()) got.push_back(k);
  EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "c"}));
  keys.Feed("x\x1b[", 0);
  keys.DropKeys();
  EXPECT_FALSE(keys.HasKey());
  keys.Feed("A", 1);  // the rest of the held "ESC [": an arrow, not a letter
  EXPECT_EQ(keys.Take(), Ext(72));
}

}  // namespace
}  // namespace mp
