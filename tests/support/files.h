// Files for tests: a temporary folder that cleans up after itself, and whole-file reads and writes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace fixtures {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
// Names in the folder, sorted.
std::vector<std::string> Names(const std::filesystem::path& folder);

}  // namespace fixtures
