// The input layer on a real X server, through the input probe program: a key held past X's
// auto-repeat counts as one press, and a new press after the release counts again.
#include <gtest/gtest.h>

#include <sstream>

#include "window_fixture.h"

namespace window_test {
namespace {

const std::string kProbe = INPUT_PROBE_PROGRAM;

int CountLines(const std::string& text, const std::string& line) {
  std::istringstream in(text);
  int count = 0;
  for (std::string l; std::getline(in, l);) count += l == line;
  return count;
}

class InputWindow : public WindowTest {};

TEST_F(InputWindow, AHeldKeyCountsOnceAndAgainAfterItsRelease) {
  auto probe = server->StartProgram(kProbe);
  ASSERT_NE(probe, nullptr);
  std::string window = server->WaitForWindow("^InputProbe$", kPatience);
  ASSERT_FALSE(window.empty()) << probe->Stderr();
  server->Focus(window);
  server->KeyDown("a");
  WaitUntil([] { return false; }, milliseconds(1500));  // X repeats a key after about 0.66 s
  server->KeyUp("a");
  server->Key("a");
  server->Key("Escape");
  std::optional<int> code = probe->WaitExit(kPatience);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0) << probe->Stderr();
  std::string out = probe->Stdout();
  EXPECT_EQ(CountLines(out, "hit 65 1"), 2) << "one for the held press, one for the tap:\n"
                                            << out;
  EXPECT_EQ(out.find("hit 65 2"), std::string::npos) << out;
  // The held press was seen held for most of its 1.5 s at 62.5 frames per second.
  std::istringstream in(out);
  int longest = 0;
  for (std::string word, code65; in >> word;) {
    if (word != "held") continue;
    int key = 0, frames = 0;
    in >> key >> frames;
    if (key == 65) longest = std::max(longest, frames);
  }
  EXPECT_GT(longest, 40) << out;
}

}  // namespace
}  // namespace window_test
