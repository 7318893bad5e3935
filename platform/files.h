// What stands at a path.
#pragma once

#include <string>
#include <sys/types.h>

constexpr int FILETYPE_NONE = 0;
constexpr int FILETYPE_FILE = 1;
constexpr int FILETYPE_DIR = 2;

// 0 when nothing exists at the path, 2 for a directory, 1 for anything else (links are followed).
int FileType(const std::string& path);

// What stands at a path instead of a regular file, for messages: "is a directory", "is a FIFO,
// not a regular file", and so on; `mode` as stat(2) gives it.
const char* NotARegularFile(mode_t mode);
