// FileType and FileTypeResult: what stands at a path, and the paths the system cannot look at.
#include "platform/core/files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/files.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh temporary folder holding a regular file, a folder, a relative link to
// that folder and two links naming each other.
class FileTypeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::WriteFile(folder_ / "file", "x");
    fs::create_directory(folder_ / "folder");
    fs::create_symlink("folder", folder_ / "link-to-folder");
    // The two links point at each other, so resolving either one never ends; the failure test
    // relies on this loop.
    fs::create_symlink("loop-b", folder_ / "loop-a");
    fs::create_symlink("loop-a", folder_ / "loop-b");
  }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  fixtures::TempFolder folder_{"files_test"};
};

TEST_F(FileTypeTest, NamesWhatStandsAtThePath) {
  struct Case {
    std::string path;
    int type;
    const char* why;
  } cases[] = {
      {Path("file"), FILETYPE_FILE, "a regular file"},
      {Path("folder"), FILETYPE_DIR, "a folder"},
      {Path("link-to-folder"), FILETYPE_DIR, "links are followed"},
      {Path("gone"), FILETYPE_NONE, "nothing there"},
      {Path("file") + "/inside", FILETYPE_NONE, "a file where a folder of the path should be"},
      {"", FILETYPE_NONE, "the empty path"},
  };
  // Every case here must succeed: a missing path, a file used as a folder and the empty path give
  // FILETYPE_NONE rather than an error.
  for (const Case& c : cases) {
    Result<int> type = FileTypeResult(c.path);
    ASSERT_TRUE(type) << c.why << ": " << type.error().message;
    EXPECT_EQ(*type, c.type) << c.why;
    EXPECT_EQ(FileType(c.path), c.type) << c.why;
  }
}

TEST_F(FileTypeTest, APathTheSystemCannotLookAtFailsWithTheReasonAndIsNothingInTheShortForm) {
  struct Case {
    std::string path;
    const char* why;
  } cases[] = {
      {Path("loop-a"), "a loop of links"},
      {Path(std::string(300, 'n')), "a name longer than the file system allows"},
  };
  for (const Case& c : cases) {
    Result<int> type = FileTypeResult(c.path);
    ASSERT_FALSE(type) << c.why;
    EXPECT_EQ(type.error().kind, ErrorKind::Io) << c.why;
    // rfind starting at position 0 only matches at the start, so this checks the message opens
    // with the path followed by ": ".
    EXPECT_EQ(type.error().message.rfind(c.path + ": ", 0), 0u) << type.error().message;
    // Where FileTypeResult fails, the short form gives FILETYPE_NONE.
    EXPECT_EQ(FileType(c.path), FILETYPE_NONE) << c.why;
  }
}

}  // namespace
