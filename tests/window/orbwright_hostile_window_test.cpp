// The real Orbwright under Xvfb in conditions a user does not make on purpose: a file size limit
// and a stderr nobody reads when F8 saves, a glyph font path that is a FIFO or a font whose glyphs
// are far too large, and a system without /proc. Each time the program must go on (or start) and
// end by Escape with exit code 0.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <regex>

#include "orbwright_screen.h"
#include "support/font_fixtures.h"
#include "support/no_proc.h"
#include "window_fixture.h"

namespace window_test {
namespace {

namespace fs = std::filesystem;

const std::string kProgram = ORBWRIGHT_PROGRAM;
constexpr Rect kWholeWindow{0, 0, 800, 600};
const Pixel kHelpGrey{230, 230, 230};

// A copy of the program in a folder of its own, where it saves its maps.
class ProgramFolder {
 public:
  ProgramFolder() { fs::copy_file(kProgram, folder_ / "orbwright"); }
  std::string Program() const { return (folder_ / "orbwright").string(); }
  const fs::path& Path() const { return folder_.path(); }
  // Everything in the folder but the program, hidden files included.
  std::vector<std::string> Others() const {
    std::vector<std::string> names;
    for (const std::string& name : fixtures::Names(folder_.path())) {
      if (name != "orbwright") names.push_back(name);
    }
    return names;
  }

 private:
  fixtures::TempFolder folder_{"orbwright_hostile"};
};

// A folder to name in "windir": its fonts/consola.ttf is what the test puts there.
class WindowsFolder {
 public:
  WindowsFolder() { fs::create_directory(folder_ / "fonts"); }
  std::string Font() const { return (folder_ / "fonts" / "consola.ttf").string(); }
  std::string Windir() const { return "windir=" + folder_.path().string(); }

 private:
  fixtures::TempFolder folder_{"orbwright_windir"};
};

const std::string kMapPattern = R"(map-\d\d-[A-Z][a-z][a-z]-\d{4}-\d\d-\d\d-\d\d\.txt)";
const std::regex kMapName(kMapPattern);

class OrbwrightHostile : public WindowTest {
 protected:
  // Starts argv (a program or a command that runs it) on the display, without "windir" unless
  // `env` gives one.
  void Start(const std::vector<std::string>& argv, std::vector<std::string> env = {"windir"}) {
    env.insert(env.begin(), "DISPLAY=" + server->Display());
    std::string error;
    program = ChildProcess::Start(argv, env, error);
    ASSERT_NE(program, nullptr) << error;
  }
  void FindWindow() {
    window = server->WaitForWindow("^Orbwright$", kPatience);
    ASSERT_FALSE(window.empty()) << "no window named Orbwright; stderr: " << program->Stderr();
  }
  // Waits for the first frame: the full-ink column of the help text's first '['. Its picture.
  std::optional<Image> WaitForFirstFrame(milliseconds patience) {
    std::optional<Image> shot;
    bool drawn = WaitUntil(
        [&] {
          shot = server->Screenshot(window);
          return shot && shot->At(13, 18) == kHelpGrey;
        },
        patience);
    if (!drawn) return std::nullopt;
    return shot;
  }
  // Waits for the view on screen while the program runs; false when it ended first or the
  // patience ran out.
  bool WaitForViewWhileRunning(int view) {
    bool shown = false;
    WaitUntil(
        [&] {
          if (!program->Running()) return true;
          std::optional<Image> shot = server->Screenshot(window);
          shown = shot && ViewOnScreen(*shot) == view;
          return shown;
        },
        kPatience);
    return shown && program->Running();
  }
  void PressEscapeAndExpectExitZero() {
    server->Focus(window);
    server->Key("Escape");
    std::optional<int> code = program->WaitExit(kPatience);
    ASSERT_TRUE(code.has_value()) << "still running after Escape";
    EXPECT_EQ(*code, 0) << "stderr: " << program->Stderr();
  }
  // Starts the program and waits for its first frame: that picture.
  std::optional<Image> StartAndWaitForFirstFrame(std::vector<std::string> env) {
    Start({kProgram}, std::move(env));
    FindWindow();
    if (HasFatalFailure()) return std::nullopt;
    return WaitForFirstFrame(kPatience);
  }
  // Starts with `windir` naming a folder whose glyph font does not load: the first frame shows
  // what a run without the font shows (the globe of view 1 in the built-in font), nothing is
  // said about the font, and Escape ends the program. (bench/orbwright_font_bench measures how
  // long such a font takes to be refused.)
  void ExpectStartsAsWithoutTheFont(const WindowsFolder& windows) {
    std::optional<Image> expected = StartAndWaitForFirstFrame({"windir"});
    ASSERT_TRUE(expected.has_value()) << "no first frame without the glyph font";
    PressEscapeAndExpectExitZero();

    std::optional<Image> shot = StartAndWaitForFirstFrame({windows.Windir()});
    ASSERT_TRUE(shot.has_value()) << "no first frame within " << kPatience.count() << " ms";
    EXPECT_TRUE(SameIn(*shot, *expected, kWholeWindow)) << "not drawn in the built-in font";
    PressEscapeAndExpectExitZero();
    EXPECT_EQ(program->Stderr(), "");
  }

  std::unique_ptr<ChildProcess> program;
  std::string window;
};

// `ulimit -f 1`: the save's write fails with EFBIG instead of SIGXFSZ ending the program.
TEST_F(OrbwrightHostile, AFileSizeLimitFailsTheSaveInOneLineAndTheProgramGoesOn) {
  ProgramFolder folder;
  Start({"sh", "-c", "ulimit -f 1 && exec \"$0\"", folder.Program()});
  ASSERT_NO_FATAL_FAILURE(FindWindow());
  server->Focus(window);
  server->Key("F8");
  // A key pressed after F8 counts in the same frame or a later one: its view on screen says
  // F8 has been handled.
  server->Key("space");
  ASSERT_TRUE(WaitForViewWhileRunning(2))
      << "ended with " << program->WaitExit(milliseconds(0)).value_or(0)
      << " or view 2 not shown; stderr: " << program->Stderr();
  const std::string err = program->Stderr();
  EXPECT_TRUE(std::regex_match(
      err, std::regex("orbwright: cannot save " + kMapPattern + ": File too large\n")))
      << err;
  EXPECT_TRUE(folder.Others().empty()) << "no map, no partial or hidden file";
  PressEscapeAndExpectExitZero();
}

// `bin/orbwright 2>&1 >/dev/null | true`: stderr is a pipe nobody reads any more. A save that
// fails (its folder is gone) writes its line there, which fails with EPIPE instead of SIGPIPE
// ending the program. The shell reports the program's exit status on its own stdout.
TEST_F(OrbwrightHostile, AFailedSaveReportedToAStderrNobodyReadsDoesNotEndIt) {
  ProgramFolder folder;
  Start({"sh", "-c", "exec 3>&1; { \"$0\" 2>&1 >/dev/null; echo \"exit $?\" >&3; } | true",
         folder.Program()});
  ASSERT_NO_FATAL_FAILURE(FindWindow());
  fs::remove_all(folder.Path());  // the program's folder, where F8 saves
  server->Focus(window);
  server->Key("F8");
  server->Key("space");
  ASSERT_TRUE(WaitForViewWhileRunning(2)) << "stdout: " << program->Stdout();
  PressEscapeAndExpectExitZero();
  EXPECT_EQ(program->Stdout(), "exit 0\n");
}

// $windir/fonts/consola.ttf is a FIFO: the font loader must not open it for reading and wait for
// a writer, which held start-up for good with Escape, SIGINT and SIGTERM doing nothing.
TEST_F(OrbwrightHostile, AFifoForTheGlyphFontStartsWithTheBuiltInFont) {
  WindowsFolder windows;
  ASSERT_EQ(mkfifo(windows.Font().c_str(), 0600), 0);
  ExpectStartsAsWithoutTheFont(windows);
}

// A glyph font whose glyphs are about 2800 pixels high at 22 took 15 s and 6 GB to start with:
// it is refused, as a font that does not load, before any glyph is rendered.
TEST_F(OrbwrightHostile, AFontWithHugeGlyphsStartsWithTheBuiltInFont) {
  WindowsFolder windows;
  // The system's DejaVu Sans Mono, which the build also compiles in as the built-in font.
  const std::string huge = fixtures::HugeGlyphFont(fixtures::ReadFile(DEJAVU_SANS_MONO));
  ASSERT_FALSE(huge.empty()) << "cannot patch " << DEJAVU_SANS_MONO;
  fixtures::WriteFile(windows.Font(), huge);
  ExpectStartsAsWithoutTheFont(windows);
}

// In a container or chroot without /proc, the program still finds its own folder (from the path
// it was started by), starts, and saves into that folder.
TEST_F(OrbwrightHostile, WithoutProcItStartsAndSavesIntoItsFolder) {
  if (std::string why = fixtures::WhyProcCannotBeHidden(); !why.empty()) GTEST_SKIP() << why;
  ProgramFolder folder;
  // Started from another folder by a relative path, so the folder is not the working one.
  fixtures::TempFolder elsewhere("orbwright_elsewhere");
  const std::string relative = fs::relative(folder.Program(), elsewhere.path()).string();
  Start(fixtures::WithoutProc("cd \"$1\" && exec \"$0\"",
                              {relative, elsewhere.path().string()}));
  ASSERT_NO_FATAL_FAILURE(FindWindow());
  server->Focus(window);
  server->Key("F8");
  bool saved = WaitUntil([&] { return !folder.Others().empty(); }, kPatience);
  EXPECT_TRUE(saved) << "no map in the program's folder; stderr: " << program->Stderr();
  if (saved) {
    std::vector<std::string> others = folder.Others();
    ASSERT_EQ(others.size(), 1u);
    EXPECT_TRUE(std::regex_match(others[0], kMapName)) << others[0];
  }
  PressEscapeAndExpectExitZero();
  EXPECT_EQ(program->Stderr(), "");
}

}  // namespace
}  // namespace window_test
