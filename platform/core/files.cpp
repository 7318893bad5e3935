// FileType through stat(2).
#include "platform/core/files.h"

#include <sys/stat.h>

int FileType(const std::string& path) {
  struct stat info {};
  if (path.empty() || stat(path.c_str(), &info) != 0) return FILETYPE_NONE;
  return S_ISDIR(info.st_mode) ? FILETYPE_DIR : FILETYPE_FILE;
}
