// What stands at a path.
#pragma once

#include <string>

constexpr int FILETYPE_NONE = 0;
constexpr int FILETYPE_FILE = 1;
constexpr int FILETYPE_DIR = 2;

// 0 when nothing exists at the path, 2 for a directory, 1 for anything else (links are followed).
int FileType(const std::string& path);
