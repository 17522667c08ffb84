// Reading the settings file through the safe opener.
#include "settings/settings_file.h"

#include <cerrno>
#include <cstring>

#include "settings/settings_ini.h"
#include "store/safe_file.h"

namespace mp {

namespace {

// Reads the settings file whole, hands its text to the parser and puts the path before whatever
// problem comes back. An errno from the opener is worded here, by strerror where no case matches,
// and only ENOENT counts as no problem.
std::string RefusalText(int err) {
  switch (err) {
    case ELOOP: return "a symbolic link that belongs to another user";
    case EISDIR: return "a directory";
    case ENXIO: return "not a plain file (a FIFO, a device or a socket)";
    case EMLINK: return "a file with more than one name (a hard link)";
    case EFBIG: return "longer than " + std::to_string(kSmallFileCap >> 10) + " KB";
    default: return std::strerror(err);
  }
}

}  // namespace

std::optional<std::string> LoadSettings(const std::string& dataPath, Settings& s) {
  const std::string path = dataPath + kSettingsFileName;
  std::string text;
  if (const int err = TryReadPlainFile(path, kSmallFileCap, text)) {
    if (err == ENOENT) return std::nullopt;
    return path + ": refused: " + RefusalText(err);
  }
  // Set before parsing, so it names the file even when its text is then refused.
  s.path = path;
  if (std::optional<std::string> problem = ParseSettings(text, s)) return path + " " + *problem;
  return std::nullopt;
}

}  // namespace mp
