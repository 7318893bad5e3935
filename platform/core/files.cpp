// FileTypeResult through stat(2), and what a non-regular file is called.
#include "platform/core/files.h"

#include <sys/stat.h>

#include <cerrno>

Result<int> FileTypeResult(const std::string& path) {
  if (path.empty()) return FILETYPE_NONE;
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    // A missing name, or a file standing where a folder of the path should be: nothing there.
    if (errno == ENOENT || errno == ENOTDIR) return FILETYPE_NONE;
    return SystemError(errno, path);
  }
  return S_ISDIR(info.st_mode) ? FILETYPE_DIR : FILETYPE_FILE;
}

const char* NotARegularFile(mode_t mode) {
  return S_ISDIR(mode)                    ? "is a directory"
         : S_ISFIFO(mode)                 ? "is a FIFO, not a regular file"
         : S_ISCHR(mode) || S_ISBLK(mode) ? "is a device, not a regular file"
         : S_ISSOCK(mode)                 ? "is a socket, not a regular file"
                                          : "not a regular file";
}
