// TStream: lines with CR LF, published under the first free name, never replacing a file, and
// nothing left behind when writing fails or the stream is dropped.
#include "platform/core/stream.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

#include "support/file_size_limit.h"
#include "support/files.h"

namespace {

class StreamTest : public ::testing::Test {
 protected:
  std::string Stem(const std::string& name) const { return (folder_ / name).string(); }
  std::vector<std::string> Names() const { return fixtures::Names(folder_.path()); }
  fixtures::TempFolder folder_{"stream_test"};
};

TEST_F(StreamTest, WritesLinesWithCrLfAndPublishesUnderTheName) {
  Result<std::shared_ptr<TStream>> out = TStream::WriteNew(Stem("map"), ".txt");
  ASSERT_TRUE(out) << out.error().message;
  (*out)->WriteLine("");
  (*out)->WriteLine("ab");
  (*out)->Write("cd\r\n");
  Result<std::string> name = (*out)->Close();
  ASSERT_TRUE(name) << name.error().message;
  EXPECT_EQ(*name, Stem("map") + ".txt");
  EXPECT_EQ(fixtures::ReadFile(*name), "\r\nab\r\ncd\r\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"map.txt"});
}

TEST_F(StreamTest, NeverReplacesAnExistingFile) {
  fixtures::WriteFile(folder_ / "map.txt", "mine");
  std::vector<std::string> published;
  for (int i = 0; i < 2; ++i) {
    std::shared_ptr<TStream> out = TStream::WriteNew(Stem("map"), ".txt").value();
    out->WriteLine(std::to_string(i));
    published.push_back(out->Close().value());
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"map-2.txt", "map-3.txt", "map.txt"}));
  EXPECT_EQ(fixtures::ReadFile(folder_ / "map.txt"), "mine");
  EXPECT_EQ(published, (std::vector<std::string>{Stem("map-2.txt"), Stem("map-3.txt")}));
  EXPECT_EQ(fixtures::ReadFile(published[1]), "1\r\n");
}

// The longest name the file system accepts is written: nothing about the file while it is written
// needs a longer one.
TEST_F(StreamTest, WritesTheLongestNameTheFileSystemAccepts) {
  std::string stem(251, 'n');
  std::shared_ptr<TStream> out = TStream::WriteNew(Stem(stem), ".txt").value();
  out->WriteLine("x");
  Result<std::string> name = out->Close();
  ASSERT_TRUE(name) << name.error().message;
  EXPECT_EQ(Names(), std::vector<std::string>{stem + ".txt"});
  EXPECT_EQ(fixtures::ReadFile(*name), "x\r\n");
}

TEST_F(StreamTest, UnclosedStreamLeavesNothingBehind) {
  {
    std::shared_ptr<TStream> out = TStream::WriteNew(Stem("map"), ".txt").value();
    out->WriteLine("half");
    EXPECT_LE(Names().size(), 1u) << "at most a hidden file while it is written";
  }
  EXPECT_TRUE(Names().empty());
}

TEST_F(StreamTest, ClosingTwiceIsAnErrorAndKeepsTheFile) {
  std::shared_ptr<TStream> out = TStream::WriteNew(Stem("map"), ".txt").value();
  ASSERT_TRUE(out->Close());
  Result<std::string> again = out->Close();
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().message, "already closed");
  EXPECT_EQ(Names(), std::vector<std::string>{"map.txt"});
}

TEST_F(StreamTest, FolderThatCannotTakeTheFileIsAnError) {
  Result<std::shared_ptr<TStream>> missing = TStream::WriteNew(Stem("gone/map"), ".txt");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, ErrorKind::NotFound);
  EXPECT_EQ(missing.error().message, "No such file or directory");

  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  std::filesystem::permissions(folder_.path(), std::filesystem::perms::owner_read |
                                                   std::filesystem::perms::owner_exec);
  Result<std::shared_ptr<TStream>> read_only = TStream::WriteNew(Stem("map"), ".txt");
  ASSERT_FALSE(read_only);
  EXPECT_EQ(read_only.error().message, "Permission denied");
}

TEST_F(StreamTest, FailedWriteIsReportedAndRemovesTheFile) {
  // A file size limit makes write(2) fail with EFBIG, as a full disk would with ENOSPC.
  Result<std::string> name = std::string();
  {
    fixtures::FileSizeLimit limit(1000);
    std::shared_ptr<TStream> out = TStream::WriteNew(Stem("big"), ".txt").value();
    for (int i = 0; i < 20000; ++i) out->WriteLine("0123456789");
    name = out->Close();
  }
  ASSERT_FALSE(name);
  EXPECT_EQ(name.error().message, "File too large");
  EXPECT_TRUE(Names().empty());
}

// A stream that cannot be written while its first name is taken names the file that failed, the
// "-2" one it would have become, not the file that holds the first name and is whole.
TEST_F(StreamTest, FailedWriteNamesTheFileItWouldHaveBecome) {
  fixtures::WriteFile(folder_ / "big.txt", "mine");
  std::shared_ptr<TStream> out = TStream::WriteNew(Stem("big"), ".txt").value();
  Result<std::string> name = std::string();
  {
    fixtures::FileSizeLimit limit(1000);
    for (int i = 0; i < 200; ++i) out->WriteLine("0123456789");
    name = out->Close();
  }
  ASSERT_FALSE(name);
  EXPECT_EQ(name.error().message, "File too large");
  EXPECT_EQ(out->FailedName(), Stem("big-2.txt"));
  EXPECT_EQ(Names(), std::vector<std::string>{"big.txt"});
}

// Publishing fails on the "-2" name (one byte too long for the file system) after the first name
// was found taken: the failure is that name's.
TEST_F(StreamTest, FailedPublishingNamesTheNameItFailedOn) {
  const std::string stem(251, 'n');
  fixtures::WriteFile(folder_ / (stem + ".txt"), "mine");
  std::shared_ptr<TStream> out = TStream::WriteNew(Stem(stem), ".txt").value();
  out->WriteLine("x");
  Result<std::string> name = out->Close();
  ASSERT_FALSE(name);
  EXPECT_EQ(name.error().message, "File name too long");
  EXPECT_EQ(out->FailedName(), Stem(stem + "-2.txt"));
  EXPECT_EQ(Names(), std::vector<std::string>{stem + ".txt"});
}

}  // namespace
