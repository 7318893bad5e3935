// Input: the prompt, one line of standard input without its line feed, at most kInputLineKept
// bytes of it kept, and a return whatever the input: a file, a pipe, nothing, or none at all.
#include "platform/core/console.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <thread>
#include <unistd.h>

#include "support/files.h"

namespace {

// Standard input and output of this process pointed elsewhere for one test, then put back.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_in_ = dup(STDIN_FILENO);
    saved_out_ = dup(STDOUT_FILENO);
    int console = open(console_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(console, 0);
    dup2(console, STDOUT_FILENO);
    close(console);
  }
  void TearDown() override {
    dup2(saved_in_, STDIN_FILENO);
    dup2(saved_out_, STDOUT_FILENO);
    close(saved_in_);
    close(saved_out_);
  }
  // Standard input reads the file holding `text`.
  void InputFromFile(const std::string& text) {
    fixtures::WriteFile(folder_ / "input", text);
    int in = open((folder_ / "input").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(in, 0);
    dup2(in, STDIN_FILENO);
    close(in);
  }
  std::string Console() const { return fixtures::ReadFile(console_path_); }

  fixtures::TempFolder folder_;
  std::string console_path_ = (folder_ / "console").string();
  int saved_in_ = -1;
  int saved_out_ = -1;
};

TEST_F(InputTest, ReturnsTheFirstLineWithoutItsLineFeed) {
  struct Case {
    const char* input;
    const char* line;
  };
  for (const Case& c : {Case{"abc\n", "abc"}, Case{"\n", ""}, Case{"a\r\nb\n", "a\r"},
                        Case{"no line end", "no line end"}, Case{"", ""}}) {
    InputFromFile(c.input);
    EXPECT_EQ(Input("> "), c.line) << "input " << ::testing::PrintToString(c.input);
  }
  EXPECT_EQ(Console(), "> > > > > ");
}

TEST_F(InputTest, ClosedStandardInputReturnsAnEmptyLine) {
  close(STDIN_FILENO);
  EXPECT_EQ(Input(">"), "");
  EXPECT_EQ(Console(), ">");
}

// Read in blocks, but what follows the line in a file is still there for the next reader.
TEST_F(InputTest, LeavesTheRestOfAFileUnread) {
  InputFromFile("first\nsecond\nthird");
  EXPECT_EQ(Input(""), "first");
  EXPECT_EQ(Input(""), "second");
  EXPECT_EQ(Input(""), "third");
  EXPECT_EQ(Input(""), "");
}

TEST_F(InputTest, KeepsTheStartOfALongLineAndDropsTheRest) {
  std::string start(kInputLineKept, 's');
  InputFromFile(start + std::string(3 * kInputLineKept + 5, 'r') + "\nnext\n");
  EXPECT_EQ(Input(""), start);
  EXPECT_EQ(Input(""), "next");
}

// Megabytes through a pipe with no line feed at all: Input returns once the writer closes it.
TEST_F(InputTest, ReadsAPipeToItsEndWithoutALineFeed) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  dup2(fds[0], STDIN_FILENO);
  close(fds[0]);
  std::thread writer([fd = fds[1]] {
    std::string chunk(1 << 20, 'p');
    for (int i = 0; i < 16; ++i) {
      if (write(fd, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) break;
    }
    close(fd);
  });
  std::string line = Input("");
  writer.join();
  EXPECT_EQ(line, std::string(kInputLineKept, 'p'));
}

}  // namespace
