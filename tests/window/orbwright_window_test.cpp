// The real Orbwright under Xvfb: its one window, the help text on screen, and the ways it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <ostream>
#include <vector>

#include "support/case_names.h"
#include "window_fixture.h"

namespace window_test {
namespace {

const std::string kProgram = ORBWRIGHT_PROGRAM;
const std::string kWindowName = "^Orbwright$";

struct HelpLine {
  int y;
  std::string text;
};

const std::array<HelpLine, 5> kHelpLines{{{10, "[space] changes viewmode"},
                                          {25, "[tab] autorotation"},
                                          {40, "[wasdqe] rotate"},
                                          {55, "[enter] generate new"},
                                          {70, "[F8] save"}}};
constexpr int kLeft = 10;
constexpr int kGlyphWidth = 8;   // the default font's advance
constexpr int kLineSpacing = 15;
const Pixel kHelpGrey{230, 230, 230};

// Without "windir" the glyph fonts cannot load, as on any Linux machine.
std::unique_ptr<ChildProcess> StartOrbwright(const XServer& x) {
  return x.StartProgram(kProgram, {"windir"});
}

class OrbwrightWindow : public WindowTest {
 protected:
  void StartAndFindWindow() {
    program = StartOrbwright(*server);
    ASSERT_NE(program, nullptr);
    window = server->WaitForWindow(kWindowName, kPatience);
    ASSERT_FALSE(window.empty()) << "no window named Orbwright; stderr: " << program->Stderr();
  }
  void ExpectExitZero() {
    std::optional<int> code = program->WaitExit(kPatience);
    ASSERT_TRUE(code.has_value()) << "still running";
    EXPECT_EQ(*code, 0) << "stderr: " << program->Stderr();
    EXPECT_EQ(program->Stderr(), "");
  }

  std::unique_ptr<ChildProcess> program;
  std::string window;
};

TEST_F(OrbwrightWindow, OpensOneWindowOf800By600) {
  StartAndFindWindow();
  EXPECT_EQ(server->FindWindows(kWindowName).size(), 1u);
  EXPECT_EQ(server->WindowSize(window), (std::pair<int, int>{800, 600}));
}

TEST_F(OrbwrightWindow, ShowsTheFiveHelpLinesInLightGreyOnBlackInTheCorner) {
  StartAndFindWindow();
  std::optional<Image> shot;
  // The first frames may not be on screen yet: wait for the full-ink column of the first '['.
  bool drawn = WaitUntil(
      [&] {
        shot = server->Screenshot(window);
        return shot && shot->At(kLeft + 3, kHelpLines[0].y + 8) == kHelpGrey;
      },
      kPatience);
  ASSERT_TRUE(shot.has_value()) << "no screenshot";
  ASSERT_EQ(shot->width, 800);
  ASSERT_EQ(shot->height, 600);
  EXPECT_TRUE(drawn) << "no '[' at x = 13 in the first line";

  // Each line: ink only in its box, some of it exactly (230, 230, 230), and every ink pixel a
  // grey no brighter than that (anti-aliased edges blend into black). The corner checked ends
  // left of the globe's disc, which starts right of x = 257 above y = 95.
  constexpr int kCornerRight = 250;
  constexpr int kCornerBottom = 90;
  std::vector<int> full(kHelpLines.size(), 0);
  for (int y = 0; y < kCornerBottom; ++y) {
    for (int x = 0; x < kCornerRight; ++x) {
      Pixel p = shot->At(x, y);
      if (p.Black()) continue;
      ASSERT_TRUE(p.r == p.g && p.g == p.b && p.r <= 230)
          << "colour (" << p.r << "," << p.g << "," << p.b << ") at " << x << "," << y;
      std::size_t line = kHelpLines.size();
      for (std::size_t i = 0; i < kHelpLines.size(); ++i) {
        const HelpLine& h = kHelpLines[i];
        int right = kLeft + kGlyphWidth * static_cast<int>(h.text.size());
        if (x >= kLeft && x < right && y >= h.y && y <= h.y + kLineSpacing) line = i;
      }
      ASSERT_LT(line, kHelpLines.size()) << "ink outside the help lines at " << x << "," << y;
      if (p == kHelpGrey) ++full[line];
    }
  }
  for (std::size_t i = 0; i < kHelpLines.size(); ++i) {
    // About a third of the glyph width per character is solid ink at this size.
    EXPECT_GT(full[i], 4 * static_cast<int>(kHelpLines[i].text.size()) / 2)
        << "too little ink in \"" << kHelpLines[i].text << "\"";
  }
}

TEST_F(OrbwrightWindow, EscapeEndsWithExitCodeZero) {
  StartAndFindWindow();
  server->Focus(window);
  server->Key("Escape");
  ExpectExitZero();
}

TEST_F(OrbwrightWindow, CloseRequestEndsWithExitCodeZero) {
  StartWindowManagerOrFail();
  StartAndFindWindow();
  int status = -1;
  // wmctrl asks the window manager, which sends the window the close request; unlike
  // xdotool windowclose, which destroys the window.
  std::string out = server->Run("wmctrl -c Orbwright 2>&1", &status);
  ASSERT_EQ(status, 0) << out;
  ExpectExitZero();
}

TEST_F(OrbwrightWindow, HeldKeysDoNotEndItAndEscapeStillDoes) {
  StartAndFindWindow();
  server->Focus(window);
  server->KeyDown("space");
  server->KeyDown("w");
  WaitUntil([] { return false; }, milliseconds(1200));  // past X's auto-repeat delay
  server->KeyUp("w");
  server->KeyUp("space");
  EXPECT_TRUE(program->Running());
  server->Key("Escape");
  ExpectExitZero();
}

// A display number that no X server has taken here: no socket and no lock file under /tmp.
std::string UnusedDisplay() {
  for (int number = 4000;; ++number) {
    const std::string n = std::to_string(number);
    if (!std::filesystem::exists("/tmp/.X11-unix/X" + n) &&
        !std::filesystem::exists("/tmp/.X" + n + "-lock")) {
      return ":" + n;
    }
  }
}

// Not window tests proper: without a display the program says why in one line on stderr,
// naming the display it could not open, and fails cleanly.
struct NoDisplayCase {
  const char* what;
  std::vector<std::string> env;  // as for ChildProcess::Start
  std::string message;           // the line on stderr, or its start where SDL's own text follows
};

void PrintTo(const NoDisplayCase& c, std::ostream* out) { *out << c.what; }

class OrbwrightNoDisplay : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(OrbwrightNoDisplay, PrintsOneLineAndExitsWithOne) {
  const NoDisplayCase& c = GetParam();
  std::string error;
  auto program = ChildProcess::Start({kProgram}, c.env, error);
  ASSERT_NE(program, nullptr) << error;
  std::optional<int> code = program->WaitExit(kPatience);
  ASSERT_TRUE(code.has_value()) << "still running without a display";
  EXPECT_EQ(*code, 1);
  std::string err = program->Stderr();
  EXPECT_EQ(err.substr(0, c.message.size()), c.message) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_TRUE(!err.empty() && err.back() == '\n') << err;
}

// Without XDG_RUNTIME_DIR only X11 is tried.
const std::string kNoServer = UnusedDisplay();
INSTANTIATE_TEST_SUITE_P(
    , OrbwrightNoDisplay,
    ::testing::Values(
        NoDisplayCase{"none set",
                      {"DISPLAY", "WAYLAND_DISPLAY", "windir"},
                      "orbwright: cannot open the window: no display (neither DISPLAY nor "
                      "WAYLAND_DISPLAY is set)\n"},
        NoDisplayCase{"a display without a server",
                      {"DISPLAY=" + kNoServer, "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "windir"},
                      "orbwright: cannot open the window: cannot open display " + kNoServer + " ("}),
    fixtures::NamedByPrintTo());

}  // namespace
}  // namespace window_test
