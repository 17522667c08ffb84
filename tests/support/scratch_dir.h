// A temporary directory for the tests that write a few files by hand; removed with its contents.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace mp::test {

struct ScratchDir {
  ScratchDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "mp_scratch_XXXXXX").string();
    path = mkdtemp(templ.data());
  }
  ~ScratchDir() { std::filesystem::remove_all(path); }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  // Writes the bytes as a file of that name and returns its full path.
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::string full = path + "/" + name;
    std::ofstream(full, std::ios::binary) << bytes;
    return full;
  }
  std::string path;
};

}  // namespace mp::test
