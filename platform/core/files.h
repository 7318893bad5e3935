// What stands at a path.
#pragma once

#include <string>
#include <sys/types.h>

#include "platform/core/result.h"

constexpr int FILETYPE_NONE = 0;
constexpr int FILETYPE_FILE = 1;
constexpr int FILETYPE_DIR = 2;

// FILETYPE_NONE when nothing exists at the path, FILETYPE_DIR for a directory, FILETYPE_FILE for
// anything else (links are followed). Fails when the system cannot tell: no permission to look,
// a loop of links, a name too long.
Result<int> FileTypeResult(const std::string& path);
// FileTypeResult in the programs' form: 0 also when the system cannot tell.
inline int FileType(const std::string& path) {
  return FileTypeResult(path).value_or(FILETYPE_NONE);
}

// What stands at a path instead of a regular file, for messages: "is a directory", "is a FIFO,
// not a regular file", and so on; `mode` as stat(2) gives it.
const char* NotARegularFile(mode_t mode);
