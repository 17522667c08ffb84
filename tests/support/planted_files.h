// Names planted in a data directory by someone other than the door's user, for the tests of what
// the door refuses to follow, wait on or read without end.
#pragma once

#include <string>

namespace mp::test {

// The user that plays "someone else": nobody.
constexpr unsigned kOtherUid = 65534;

// A symbolic link at `link` to `target` owned by kOtherUid. False when this process may not give
// a link away (it is not root); the test then cannot stage the attack.
bool PlantForeignSymlink(const std::string& target, const std::string& link);

// The whole file, read by the test itself (the door's refusing reader is what is under test).
std::string ReadRaw(const std::string& path);

}  // namespace mp::test
