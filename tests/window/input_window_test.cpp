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

class InputWindow : public WindowTest {
 protected:
  // Waits until the probe has printed `line` `times` times; whether it did.
  bool WaitForLines(const std::string& line, int times) {
    return WaitUntil([&] { return CountLines(probe->Stdout(), line) >= times; }, kPatience);
  }

  std::unique_ptr<ChildProcess> probe;
};

// Each step waits for the probe to report the one before. Sent back to back, a release and the
// next press of the same key may reach the program with one timestamp, which SDL takes for X's
// auto-repeat (so the tap never counts); and Escape may land in the frame of the keys before it.
TEST_F(InputWindow, AHeldKeyCountsOnceAndAgainAfterItsRelease) {
  probe = server->StartProgram(kProbe);
  ASSERT_NE(probe, nullptr);
  std::string window = server->WaitForWindow("^InputProbe$", kPatience);
  ASSERT_FALSE(window.empty()) << probe->Stderr();
  server->Focus(window);
  server->KeyDown("a");
  ASSERT_TRUE(WaitForLines("hit 65 1", 1)) << probe->Stdout();
  WaitUntil([] { return false; }, milliseconds(1500));  // X repeats a key after about 0.66 s
  server->KeyUp("a");
  ASSERT_TRUE(WaitUntil([&] { return probe->Stdout().find("held 65 ") != std::string::npos; },
                        kPatience))
      << "the release was not seen:\n" << probe->Stdout();
  server->Key("a");
  EXPECT_TRUE(WaitForLines("hit 65 1", 2)) << "one for the held press, one for the tap:\n"
                                           << probe->Stdout();
  server->Key("Escape");
  std::optional<int> code = probe->WaitExit(kPatience);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0) << probe->Stderr();
  std::string out = probe->Stdout();
  EXPECT_EQ(CountLines(out, "hit 65 1"), 2) << out;
  EXPECT_EQ(out.find("hit 65 2"), std::string::npos) << out;
  // The held press was seen held for most of its 1.5 s at 59 frames per second.
  std::istringstream in(out);
  int longest = 0;
  for (std::string word; in >> word;) {
    if (word != "held") continue;
    int key = 0, frames = 0;
    in >> key >> frames;
    if (key == 65) longest = std::max(longest, frames);
  }
  EXPECT_GT(longest, 40) << out;
}

}  // namespace
}  // namespace window_test
