// FileType through stat(2), and what a non-regular file is called.
#include "platform/files.h"

#include <sys/stat.h>

int FileType(const std::string& path) {
  struct stat info {};
  // stat follows links, so a dangling link, like any stat failure, reports FILETYPE_NONE.
  if (path.empty() || stat(path.c_str(), &info) != 0) return FILETYPE_NONE;
  // FIFOs, devices and sockets all count as FILETYPE_FILE.
  return S_ISDIR(info.st_mode) ? FILETYPE_DIR : FILETYPE_FILE;
}

const char* NotARegularFile(mode_t mode) {
  // Anything not matched by these tests falls through to the generic text.
  return S_ISDIR(mode)                    ? "is a directory"
         : S_ISFIFO(mode)                 ? "is a FIFO, not a regular file"
         : S_ISCHR(mode) || S_ISBLK(mode) ? "is a device, not a regular file"
         : S_ISSOCK(mode)                 ? "is a socket, not a regular file"
                                          : "not a regular file";
}
