// A temporary directory for the tests that write a few files by hand; removed with its contents,
// even when a test took its write permission away.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace mp::test {

struct ScratchDir {
  // The directory with the given permissions (for a directory the door may not write).
  explicit ScratchDir(mode_t mode = 0700) {
    std::string templ = (std::filesystem::temp_directory_path() / "mp_scratch_XXXXXX").string();
    path = mkdtemp(templ.data());
    dir = path + "/";
    ::chmod(path.c_str(), mode);
  }
  ~ScratchDir() {
    ::chmod(path.c_str(), 0700);
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  // Writes the bytes as a file of that name and returns its full path.
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::string full = dir + name;
    std::ofstream(full, std::ios::binary) << bytes;
    return full;
  }
  std::string path;
  std::string dir;  // path with its trailing "/"
};

}  // namespace mp::test
