// Files for tests: a temporary folder that cleans up after itself, and whole-file reads and writes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace fixtures {

// A fresh folder PREFIX-XXXXXX under `parent`, the system's temporary folder unless given (TMPDIR
// or /tmp), removed with everything in it, also what a test made read-only. Throws when it cannot
// be made.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "test",
                      const std::filesystem::path& parent = std::filesystem::temp_directory_path());
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Whether every user may pass through the folder and each folder above it.
bool OpenToAll(const std::filesystem::path& folder);
// A temporary folder that every user may reach, for a test that runs a program as another user:
// the system's temporary folder, or /tmp when the former is private (TMPDIR with mode 0700);
// empty when neither is.
std::filesystem::path TempParentOpenToAll();

// The file's bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
// Names in the folder, hidden ones included, sorted.
std::vector<std::string> Names(const std::filesystem::path& folder);

}  // namespace fixtures
