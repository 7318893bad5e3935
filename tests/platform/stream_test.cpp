#include "platform/stream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/resource.h>
#include <csignal>

#include "support/files.h"

namespace fs = std::filesystem;

namespace {

class StreamTest : public ::testing::Test {
 protected:
  std::vector<std::string> Names() const { return fixtures::Names(dir_.path()); }
  std::string Stem(const char* name) const { return (dir_ / name).string(); }
  fixtures::TempFolder dir_{"stream_test"};
};

}  // namespace

TEST_F(StreamTest, WritesLinesWithCrLfAndPublishesUnderTheName) {
  std::string error;
  auto out = TStream::WriteNew(Stem("map"), ".txt", &error);
  ASSERT_TRUE(out) << error;
  out->WriteLine("");
  out->WriteLine("ab");
  WriteResult result = out->Close();
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.name, Stem("map") + ".txt");
  EXPECT_EQ(fixtures::ReadFile(result.name), "\r\nab\r\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"map.txt"});
}

TEST_F(StreamTest, NeverReplacesAnExistingFile) {
  std::vector<std::string> published;
  for (int i = 0; i < 3; ++i) {
    auto out = TStream::WriteNew(Stem("map"), ".txt", nullptr);
    ASSERT_TRUE(out);
    out->WriteLine(std::to_string(i));
    published.push_back(out->Close().name);
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"map-2.txt", "map-3.txt", "map.txt"}));
  EXPECT_EQ(fixtures::ReadFile(published[0]), "0\r\n");
  EXPECT_EQ(fixtures::ReadFile(published[2]), "2\r\n");
}

TEST_F(StreamTest, UnclosedStreamLeavesNothingBehind) {
  {
    auto out = TStream::WriteNew(Stem("map"), ".txt", nullptr);
    ASSERT_TRUE(out);
    out->WriteLine("half");
  }
  EXPECT_TRUE(Names().empty());
}

TEST_F(StreamTest, ReadOnlyFolderIsAnErrorNotACrash) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  fs::permissions(dir_.path(), fs::perms::owner_read | fs::perms::owner_exec);
  std::string error;
  EXPECT_FALSE(TStream::WriteNew(Stem("map"), ".txt", &error));
  EXPECT_FALSE(error.empty());
}

TEST_F(StreamTest, FailedWriteIsReportedAndRemovesTheFile) {
  // A file size limit makes write(2) fail with EFBIG, as a full disk would with ENOSPC.
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 1000;
  setrlimit(RLIMIT_FSIZE, &small);

  auto out = TStream::WriteNew(Stem("big"), ".txt", nullptr);
  ASSERT_TRUE(out);
  for (int i = 0; i < 20000; ++i) out->WriteLine("0123456789");
  WriteResult result = out->Close();

  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.error.empty());
  EXPECT_TRUE(Names().empty());
}
