// Folder listing, making, moving and removing.
#include "store/folder.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "common/run_error.h"
#include "store/data_file.h"

namespace mp {

// Links are judged by their own type, not their target's, so a link to a plain file is left out.
// The sort gives a fixed order, which directory iteration does not.
std::vector<std::string> PlainFileNames(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) {
    if (ec == std::errc::no_such_file_or_directory) return names;
    errno = ec.value();
    FailFromErrno();
  }
  // A failed increment sets ec and turns the iterator into the end one, so the check after the
  // loop is what keeps a listing cut short from passing as whole.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    // Kept apart from ec: an entry that vanishes before its status is read is skipped and does not
    // fail the listing.
    std::error_code statError;
    if (it->symlink_status(statError).type() == fs::file_type::regular)
      names.push_back(it->path().filename().string());
  }
  if (ec) {
    errno = ec.value();
    FailFromErrno();
  }
  std::sort(names.begin(), names.end());
  return names;
}

void EnsureFolder(const std::string& folder, mode_t mode) {
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    if (!S_ISDIR(st.st_mode)) Fail(kErrPathAccess);
    return;
  }
  const size_t slash = path.rfind('/');
  // Parents come first: for "/a/b/c" with nothing there, the calls go down to "/a", whose slash at
  // 0 ends the recursion, and the folders are made on the way back.
  if (slash != std::string::npos && slash > 0) EnsureFolder(path.substr(0, slash), mode);
  // EEXIST covers another process making the folder since the stat.
  if (::mkdir(path.c_str(), mode) != 0 && errno != EEXIST) FailFromErrno();
}

std::string MoveIntoFolder(const std::string& path, const std::string& folder,
                           const std::string& name) {
  for (int n = 0; n < 1000; ++n) {
    // Tries name, then name.1 up to name.999.
    std::string to = folder + name + (n ? "." + std::to_string(n) : "");
    // renameat2 with RENAME_NOREPLACE refuses a taken name without a window between a test and
    // the rename.
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return to;
    if (errno != EEXIST) FailFromErrno();
  }
  Fail(kErrFileAlreadyOpen);
}

void RemoveFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) FailFromErrno();
}

bool CreateNewFile(const std::string& path, const std::string& content, mode_t mode) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    FailFromErrno();
  }
  // O_EXCL made this file here, so the unlink on failure removes no one else's.
  try {
    WriteAllTo(fd, path, content);
    if (::fsync(fd) != 0) FailFromErrno();
  } catch (...) {
    ::close(fd);
    ::unlink(path.c_str());
    throw;
  }
  if (::close(fd) != 0) FailFromErrno();
  return true;
}

}  // namespace mp
