// The real Orbwright under Xvfb, driven by keys: the views it shows, the maps it saves into its
// own folder, the globe turning with Tab and W, and F8 leaving the screen as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "orbwright/builtin_grids.h"
#include "orbwright_screen.h"
#include "window_fixture.h"

namespace window_test {
namespace {

namespace fs = std::filesystem;

const std::string kProgram = ORBWRIGHT_PROGRAM;
constexpr Rect kWholeWindow{0, 0, 800, 600};
// Long enough for several frames even on a loaded machine under sanitizers.
constexpr milliseconds kSeveralFrames{300};

std::string SavedBytes(const std::array<std::string_view, 32>& rows) {
  std::string bytes = "\r\n";
  for (std::string_view row : rows) bytes += std::string(row) + "\r\n";
  return bytes + "\r\n";
}

// The first rule of the generator that a saved map breaks, or "" when it keeps them all: only
// the glyphs "~#+,=", 401 to 1,228 land cells, and ice only in bands along the top and the
// bottom rows, where no water is left.
std::string BrokenGeneratorRule(const std::string& bytes) {
  if (bytes.size() != 2116) return "size " + std::to_string(bytes.size());
  if (!bytes.starts_with("\r\n") || !bytes.ends_with("\r\n\r\n")) return "empty lines";
  std::vector<std::string> rows;
  for (int y = 0; y < 32; ++y) {
    const std::size_t at = 2 + static_cast<std::size_t>(y) * 66;
    if (bytes.compare(at + 64, 2, "\r\n") != 0) return "line end of row " + std::to_string(y);
    rows.push_back(bytes.substr(at, 64));
  }
  int land = 0;
  for (const std::string& row : rows) {
    if (row.find_first_not_of("~#+,=") != std::string::npos) return "glyphs in " + row;
    land += static_cast<int>(std::count_if(row.begin(), row.end(), [](char c) {
      return c == '#' || c == '+' || c == ',';
    }));
  }
  if (land < 401 || land > 1228) return "land cells " + std::to_string(land);
  auto noWater = [&](int y) {
    return rows[static_cast<std::size_t>(y)].find('~') == std::string::npos;
  };
  int top = 0;
  while (top < 32 && noWater(top)) ++top;
  int bottom = 0;
  while (bottom < 32 && noWater(31 - bottom)) ++bottom;
  for (int y = top; y < 32 - bottom; ++y) {
    if (rows[static_cast<std::size_t>(y)].find('=') != std::string::npos) {
      return "ice outside the bands in row " + std::to_string(y);
    }
  }
  return "";
}

// A copy of the program in a folder of its own: the program works in its own folder, so that
// is where F8 saves.
class ProgramFolder {
 public:
  ProgramFolder() { fs::copy_file(kProgram, folder_ / "orbwright"); }
  std::string Program() const { return (folder_ / "orbwright").string(); }

  // The saved maps, by name.
  std::set<std::string> Maps() const {
    std::set<std::string> names;
    for (const std::string& name : fixtures::Names(folder_.path())) {
      if (name.starts_with("map-") && name.ends_with(".txt")) names.insert(name);
    }
    return names;
  }
  std::string Read(const std::string& name) const { return fixtures::ReadFile(folder_ / name); }

 private:
  fixtures::TempFolder folder_{"orbwright_views"};
};

class OrbwrightViews : public WindowTest {
 protected:
  void StartInItsFolder() {
    ASSERT_TRUE(fs::exists(folder.Program()));
    // Without "windir" the glyph fonts cannot load, as on any Linux machine.
    program = server->StartProgram(folder.Program(), {"windir"});
    ASSERT_NE(program, nullptr);
    window = server->WaitForWindow("^Orbwright$", kPatience);
    ASSERT_FALSE(window.empty()) << "no window named Orbwright; stderr: " << program->Stderr();
    server->Focus(window);
  }

  std::optional<Image> Shot() {
    std::optional<Image> shot;
    WaitUntil([&] { return (shot = server->Screenshot(window)).has_value(); }, kPatience);
    return shot;
  }

  // Waits for the view to be on screen; its picture, or nothing after the patience.
  std::optional<Image> WaitForView(int view) { return WaitForViewOnScreen(*server, window, view); }

  // Presses the key and waits for the view: a key hit twice in one frame counts once, so the
  // next press waits for this one to show.
  void PressForView(const std::string& key, int view) {
    server->Key(key);
    ASSERT_TRUE(WaitForView(view)) << key << " did not bring view " << view;
  }

  // Waits for a map file that was not there before; its bytes.
  std::string WaitForNewMap(std::set<std::string>& seen) {
    std::string name;
    WaitUntil(
        [&] {
          for (const std::string& n : folder.Maps()) {
            if (!seen.contains(n)) name = n;
          }
          return !name.empty();
        },
        kPatience);
    if (name.empty()) return "(no new map file)";
    seen.insert(name);
    return folder.Read(name);
  }

  // Whether the window changes within the patience, compared with `before`.
  bool Changes(const Image& before) {
    return WaitUntil(
        [&] {
          std::optional<Image> now = server->Screenshot(window);
          return now && !SameIn(*now, before, kWholeWindow);
        },
        kPatience);
  }

  // Two pictures some frames apart; whether they are the same.
  bool StaysStill() {
    std::optional<Image> first = Shot();
    WaitUntil([] { return false; }, kSeveralFrames);
    std::optional<Image> second = Shot();
    return first && second && SameIn(*first, *second, kWholeWindow);
  }

  void ExpectExitZero() {
    std::optional<int> code = program->WaitExit(kPatience);
    ASSERT_TRUE(code.has_value()) << "still running";
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(program->Stderr(), "");
  }

  ProgramFolder folder;
  std::unique_ptr<ChildProcess> program;
  std::string window;
};

TEST_F(OrbwrightViews, StartsWithTheEarthGlobeAndSpaceGoesTo2Then0Then1) {
  StartInItsFolder();
  std::optional<Image> globe = WaitForView(1);
  ASSERT_TRUE(globe) << "the first picture is not the globe of view 1";
  MapColours colours = MapColoursOf(*globe);
  EXPECT_GT(colours.water, 100) << "the Earth's water";
  EXPECT_GT(colours.land, 100) << "the Earth's land";
  EXPECT_EQ(colours.red, 0) << "no test pattern";

  PressForView("space", 2);
  PressForView("space", 0);
  std::optional<Image> flat = Shot();
  ASSERT_TRUE(flat);
  EXPECT_GT(MapColoursOf(*flat).water, 1000);
  PressForView("space", 1);

  server->Key("Escape");
  ExpectExitZero();
}

TEST_F(OrbwrightViews, F8SavesTheEarthTheTestPatternAndAGeneratedMapIntoItsFolder) {
  StartInItsFolder();
  ASSERT_TRUE(WaitForView(1));
  std::set<std::string> seen;

  server->Key("F8");
  EXPECT_EQ(WaitForNewMap(seen), SavedBytes(kEarthGrid)) << "the map it starts with";
  // Within one frame F2 runs before F8, so the two keys need no wait between them.
  server->Key("F2");
  server->Key("F8");
  EXPECT_EQ(WaitForNewMap(seen), SavedBytes(kTestGrid));
  std::optional<Image> test = Shot();
  ASSERT_TRUE(test);
  EXPECT_GT(MapColoursOf(*test).red, 100) << "the globe shows the test pattern";
  server->Key("F1");
  server->Key("F8");
  EXPECT_EQ(WaitForNewMap(seen), SavedBytes(kEarthGrid));
  for (int run = 0; run < 3; ++run) {
    server->Key("Return");
    server->Key("F8");
    EXPECT_EQ(BrokenGeneratorRule(WaitForNewMap(seen)), "") << "generated map " << run;
  }
  EXPECT_EQ(seen.size(), 6u);

  server->Key("Escape");
  ExpectExitZero();
}

TEST_F(OrbwrightViews, TheGlobeTurnsWithWAndWithTabInViews1And2ButNotIn0) {
  StartWindowManagerOrFail();
  StartInItsFolder();
  std::optional<Image> still = WaitForView(1);
  ASSERT_TRUE(still);
  EXPECT_TRUE(StaysStill()) << "no autorotation at the start";

  std::set<std::string> seen;
  server->Key("F8");
  WaitForNewMap(seen);
  std::optional<Image> saved = Shot();
  ASSERT_TRUE(saved);
  EXPECT_TRUE(SameIn(*saved, *still, kWholeWindow)) << "F8 changed the screen";

  // Autorotation switched on and off again in view 0 leaves the globe where it was.
  PressForView("space", 2);
  PressForView("space", 0);
  server->Key("Tab");
  WaitUntil([] { return false; }, milliseconds(1000));  // 18 degrees if it turned
  server->Key("Tab");
  WaitUntil([] { return false; }, kSeveralFrames);
  server->Key("space");
  std::optional<Image> back = WaitForView(1);
  ASSERT_TRUE(back);
  EXPECT_TRUE(SameIn(*back, *still, kWholeWindow)) << "the globe turned in view 0";

  server->KeyDown("w");
  EXPECT_TRUE(Changes(*still)) << "a held W does not turn the globe";
  server->KeyUp("w");
  WaitUntil([] { return false; }, kSeveralFrames);
  EXPECT_TRUE(StaysStill()) << "the globe turns on after W is released";

  server->Key("Tab");
  EXPECT_FALSE(StaysStill()) << "Tab does not turn the globe in view 1";
  PressForView("space", 2);
  EXPECT_FALSE(StaysStill()) << "Tab does not turn the globe in view 2";

  int status = -1;
  std::string out = server->Run("wmctrl -c Orbwright 2>&1", &status);
  ASSERT_EQ(status, 0) << out;
  ExpectExitZero();
}

}  // namespace
}  // namespace window_test
