// Planting names as another user would.
#include "support/planted_files.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace mp::test {

// An existing name at link makes symlink fail and stays untouched.
bool PlantForeignSymlink(const std::string& target, const std::string& link) {
  if (::symlink(target.c_str(), link.c_str()) != 0) return false;
  // lchown changes the link itself, where chown would follow it to the target.
  if (::lchown(link.c_str(), kOtherUid, kOtherUid) != 0) {
    ::unlink(link.c_str());
    return false;
  }
  return true;
}

std::string ReadRaw(const std::string& path) {
  // A file that cannot be opened yields an empty string.
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace mp::test
