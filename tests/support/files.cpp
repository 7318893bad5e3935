// Temporary folders and whole-file reads and writes for tests.
#include "support/files.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <stdlib.h>

namespace fs = std::filesystem;

namespace fixtures {

TempFolder::TempFolder(const std::string& prefix, const fs::path& parent) {
  std::string pattern = (parent / (prefix + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder like " + pattern);
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // Failures of these calls land in `ignored` instead of being thrown, so the removal is still
  // attempted when a step fails.
  std::error_code ignored;
  // Read-only folders inside would keep their contents: open them first.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (const auto& entry : fs::recursive_directory_iterator(path_, ignored)) {
    // Symlinked folders are skipped, so permissions are never added to a link's target outside the
    // temporary folder.
    if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) {
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(path_, ignored);
}

bool OpenToAll(const fs::path& folder) {
  std::error_code error;
  // canonical resolves symlinks and "..", so the walk checks the real folders on the way to the
  // root; a path that does not exist gives false.
  fs::path path = fs::canonical(folder, error);
  if (error) return false;
  for (;;) {
    fs::perms perms = fs::status(path, error).permissions();
    // Passing through a folder needs search (execute) permission for others; "/tmp" checks "/tmp"
    // and then "/", and the walk stops at the root.
    if (error || (perms & fs::perms::others_exec) == fs::perms::none) return false;
    if (path == path.root_path()) return true;
    path = path.parent_path();
  }
}

fs::path TempParentOpenToAll() {
  for (const fs::path& candidate : {fs::temp_directory_path(), fs::path("/tmp")}) {
    if (OpenToAll(candidate)) return candidate;
  }
  return {};
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  // directory_iterator leaves out "." and "..". Sorting makes the order independent of the file
  // system's listing.
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace fixtures
