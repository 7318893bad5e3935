// T2DMap::Save when the file cannot be written: a failure naming the file and the reason, for
// the program to print, nothing printed by the save itself, no file or temporary file left
// behind, and no crash.
#include "orbwright/map.h"

#include <gtest/gtest.h>

#include "orbwright/save_folder.h"
#include "support/file_size_limit.h"

namespace orbwright {
namespace {

class MapSaveFailureTest : public SaveFolderTest {
 protected:
  // Saves the 64 by 32 map with stderr captured and checks the failure it must give.
  void ExpectFailedSave(const std::string& reason, const std::string& suffix = "") {
    auto map = T2DMap::Create(64, 32);
    const std::time_t before = std::time(nullptr);
    ::testing::internal::CaptureStderr();
    Result<std::string> saved = map->Save();
    const std::string printed = ::testing::internal::GetCapturedStderr();
    const std::time_t after = std::time(nullptr);

    ASSERT_FALSE(saved) << "saved as " << *saved;
    std::set<std::string> messages;
    for (const std::string& stamp : StampsBetween(before, after)) {
      messages.insert("cannot save map-" + stamp + suffix + ".txt: " + reason);
    }
    EXPECT_TRUE(messages.count(saved.error().message)) << saved.error().message;
    EXPECT_EQ(printed, "") << "the program, not the save, tells the user";
  }
};

TEST_F(MapSaveFailureTest, ReadOnlyFolderIsReported) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write into a read-only folder";
  std::filesystem::permissions(folder_, std::filesystem::perms::owner_read |
                                            std::filesystem::perms::owner_exec);
  ExpectFailedSave("Permission denied");
  std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
  EXPECT_TRUE(Names().empty());
}

TEST_F(MapSaveFailureTest, RemovedWorkingFolderIsReported) {
  // A folder removed from under the program refuses new files even to root.
  std::filesystem::remove(folder_);
  ExpectFailedSave("No such file or directory");
}

TEST_F(MapSaveFailureTest, FailedWriteLeavesNoFile) {
  // A file size limit below the map's 2116 bytes makes the write fail as a full disk would.
  {
    fixtures::FileSizeLimit limit(1000);
    ExpectFailedSave("File too large");
  }
  EXPECT_TRUE(Names().empty()) << "no half-written or temporary file";
}

// The second save within a second goes to "...-2.txt"; when that one fails, the message names it,
// not the first file, which is whole.
TEST_F(MapSaveFailureTest, AFailedSecondSaveOfTheSecondNamesItsOwnFile) {
  const std::time_t now = std::time(nullptr);
  std::set<std::string> saved;
  for (const std::string& stamp : StampsBetween(now, now + 20)) {
    saved.insert("map-" + stamp + ".txt");
    fixtures::WriteFile(folder_ / ("map-" + stamp + ".txt"), "saved whole");
  }
  {
    fixtures::FileSizeLimit limit(1000);
    ExpectFailedSave("File too large", "-2");
  }
  const std::vector<std::string> names = Names();
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), saved);
}

TEST_F(MapSaveFailureTest, SavingWorksAgainOnceTheFolderIsBack) {
  std::filesystem::remove(folder_);
  ExpectFailedSave("No such file or directory");
  std::filesystem::create_directories(folder_);
  std::filesystem::current_path(folder_);
  Result<std::string> saved = T2DMap::Create(64, 32)->Save();
  EXPECT_TRUE(saved) << saved.error().message;
  EXPECT_EQ(Names().size(), 1u);
}

}  // namespace
}  // namespace orbwright
