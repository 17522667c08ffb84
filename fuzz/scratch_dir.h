// A scratch directory for the fuzz targets whose readers take a file name: made once per process,
// each input written into it under the name the reader looks for.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace mp::fuzz {

inline const std::string& ScratchDir() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/moonpurse-fuzz-XXXXXX";
    const char* made = mkdtemp(tmpl);
    return std::string(made ? made : "/tmp") + "/";
  }();
  return dir;
}

// Writes the bytes as DIR/name and returns the full name.
inline std::string WriteScratch(const std::string& name, const uint8_t* data, size_t size) {
  std::string path = ScratchDir() + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

inline void RemoveScratch(const std::string& name) { ::unlink((ScratchDir() + name).c_str()); }

}  // namespace mp::fuzz
