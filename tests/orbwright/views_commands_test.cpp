// The key commands of a frame: the start state, the six checks in their fixed order whatever
// order the keys came in, a key hit twice acting once, the view cycle, saving and the line a
// failed save prints, and the new globe that F1, F2 and Enter build.
#include <gtest/gtest.h>

#include <algorithm>

#include "views_fixture.h"
#include "support/case_names.h"

namespace orbwright::views_test {
namespace {

// The names stand for the numbers the program stores in viewMode.
TEST(ViewModes, NameTheNumbersTheProgramStores) {
  EXPECT_EQ(view_mode::kFlatMap, 0);
  EXPECT_EQ(view_mode::kGlobe, 1);
  EXPECT_EQ(view_mode::kGlobeAboveMap, 2);
  EXPECT_EQ(view_mode::kCount, 3);
}

TEST_F(ViewsTest, StartsInView1WithTheEarthGlobeStillAndInItsStartOrientation) {
  EXPECT_EQ(app.viewMode, 1);
  ASSERT_NE(app.map, nullptr);
  EXPECT_EQ(app.map->width, 64);
  EXPECT_EQ(app.map->height, 32);
  EXPECT_EQ(GridOf(*app.map), GridOf(kEarthGrid));
  ASSERT_NE(app.planet, nullptr);
  EXPECT_EQ(CoordinatesOf(*app.planet), TurnedGlobe(*app.map, {}));
  EXPECT_EQ(app.turnStep, 0.5f);
  EXPECT_EQ(app.autoRotate, 0);
  EXPECT_EQ(app.autoTurnX, 0.0f);
  EXPECT_EQ(app.autoTurnY, 0.3f);
  EXPECT_EQ(app.autoTurnZ, 0.0f);
}

enum class MapIs { Earth, Test, Generated };

// The map a frame must leave: a built-in one, or the generator's run from kSeed.
Grid Expected(MapIs map, const Grid& generated) {
  switch (map) {
    case MapIs::Earth: return GridOf(kEarthGrid);
    case MapIs::Test: return GridOf(kTestGrid);
    case MapIs::Generated: return generated;
  }
  return {};
}

struct CommandCase {
  const char* why;
  std::vector<int> keys;  // hit before the frame, in this order
  int viewMode;
  int autoRotate;
  MapIs map;
  bool newGlobe;
  bool saved;  // one file, holding the map as the frame leaves it
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.why; }

class KeyCommands : public ViewsTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(KeyCommands, RunInTheOrderSpaceTabF1F2EnterF8OncePerFrame) {
  const CommandCase& c = GetParam();
  const Grid generated = GeneratedGrid(kSeed);
  SeedRnd(kSeed);
  const T2DMap* map = app.map.get();
  const std::shared_ptr<TPlanet> globe = app.planet;
  for (int key : c.keys) Hit(key);
  Frame();

  for (int key : c.keys) {
    EXPECT_EQ(app.keyHits[static_cast<std::size_t>(key)],
              std::count(c.keys.begin(), c.keys.end(), key))
        << "key " << key << " was sampled with its count of hits";
  }
  EXPECT_EQ(app.viewMode, c.viewMode);
  EXPECT_EQ(app.autoRotate, c.autoRotate);
  const Grid expected = Expected(c.map, generated);
  EXPECT_EQ(GridOf(*app.map), expected);
  EXPECT_EQ(app.map.get(), map) << "the map object is never replaced";
  EXPECT_EQ(app.planet != globe, c.newGlobe);
  int sharedTiles = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) {
      sharedTiles += app.planet->points[static_cast<std::size_t>(y * 64 + x)]->tile ==
                     app.map->tiles(x, y);
    }
  }
  EXPECT_EQ(sharedTiles, 64 * 32) << "the globe shows the map's own tiles";
  const std::vector<std::string> files = SavedFiles();
  ASSERT_EQ(files.size(), c.saved ? 1u : 0u);
  if (c.saved) {
    EXPECT_EQ(files[0], SavedBytes(expected));
  }
}

// A second run of the generator would draw more random numbers and give another map than
// GeneratedGrid(kSeed), so "Generated" also shows that Enter ran once.
INSTANTIATE_TEST_SUITE_P(
    Frames, KeyCommands,
    ::testing::Values(
        CommandCase{"no key", {}, 1, 0, MapIs::Earth, false, false},
        CommandCase{"Space", {KEY_SPACE}, 2, 0, MapIs::Earth, false, false},
        CommandCase{"Tab", {KEY_TAB}, 1, 1, MapIs::Earth, false, false},
        CommandCase{"F1 reloads the Earth", {KEY_F1}, 1, 0, MapIs::Earth, true, false},
        CommandCase{"F2", {KEY_F2}, 1, 0, MapIs::Test, true, false},
        CommandCase{"Enter", {KEY_ENTER}, 1, 0, MapIs::Generated, true, false},
        CommandCase{"F8", {KEY_F8}, 1, 0, MapIs::Earth, false, true},
        CommandCase{"Enter with F8 saves the generated map",
                    {KEY_F8, KEY_ENTER}, 1, 0, MapIs::Generated, true, true},
        CommandCase{"F1 with Enter leaves the generated map",
                    {KEY_ENTER, KEY_F1}, 1, 0, MapIs::Generated, true, false},
        CommandCase{"F2 with F1 leaves the test pattern",
                    {KEY_F2, KEY_F1}, 1, 0, MapIs::Test, true, false},
        CommandCase{"F2 with F8 saves the test pattern",
                    {KEY_F8, KEY_F2}, 1, 0, MapIs::Test, true, true},
        CommandCase{"all six at once",
                    {KEY_F8, KEY_ENTER, KEY_F2, KEY_F1, KEY_TAB, KEY_SPACE},
                    2, 1, MapIs::Generated, true, true},
        CommandCase{"Space twice advances the view once",
                    {KEY_SPACE, KEY_SPACE}, 2, 0, MapIs::Earth, false, false},
        CommandCase{"Tab twice switches autorotation once",
                    {KEY_TAB, KEY_TAB}, 1, 1, MapIs::Earth, false, false},
        CommandCase{"Enter twice generates once",
                    {KEY_ENTER, KEY_ENTER}, 1, 0, MapIs::Generated, true, false},
        CommandCase{"F8 twice saves once", {KEY_F8, KEY_F8}, 1, 0, MapIs::Earth, false, true},
        CommandCase{"keys without a command do nothing",
                    {KEY_F3, KEY_ESCAPE, KEY_X}, 1, 0, MapIs::Earth, false, false}),
    fixtures::NamedByPrintTo());

TEST_F(ViewsTest, SpaceCyclesTheViews1To2To0To1AndAHeldSpaceCountsOnce) {
  for (int expected : {2, 0, 1, 2}) {
    Hit(KEY_SPACE);
    Frame();
    EXPECT_EQ(app.viewMode, expected);
  }
  Hold(KEY_SPACE);
  for (int frame = 0; frame < 5; ++frame) {
    Frame();
    EXPECT_EQ(app.viewMode, 0) << "frame " << frame << " of a held Space";
  }
  Release(KEY_SPACE);
  Hit(KEY_SPACE);
  Frame();
  EXPECT_EQ(app.viewMode, 1) << "a new press after the release";
}

TEST_F(ViewsTest, F8DrawsTheSameFrameAndKeepsTheGlobeTurned) {
  Hold(KEY_W);
  Frame();
  Release(KEY_W);
  Frame();
  const std::shared_ptr<TPlanet> globe = app.planet;
  const Coordinates turned = CoordinatesOf(*globe);
  ASSERT_NE(turned, TurnedGlobe(*app.map, {})) << "W has turned the globe";
  const std::vector<DrawCall> before = ViewCalls();

  Hit(KEY_F8);
  Frame();
  EXPECT_EQ(app.planet, globe);
  EXPECT_EQ(CoordinatesOf(*app.planet), turned);
  EXPECT_EQ(app.viewMode, 1);
  const std::vector<DrawCall> after = ViewCalls();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].op, before[i].op) << i;
    EXPECT_EQ(after[i].text, before[i].text) << i;
    EXPECT_EQ(after[i].x, before[i].x) << i;
    EXPECT_EQ(after[i].y, before[i].y) << i;
    EXPECT_EQ(after[i].state.scaleX, before[i].state.scaleX) << i;
    EXPECT_EQ(after[i].state.font, before[i].state.font) << i;
  }
  const std::vector<std::string> files = SavedFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0], SavedBytes(GridOf(kEarthGrid)));
}

TEST_F(ViewsTest, F8ThatCannotSavePrintsOneLineAndTheFrameGoesOn) {
  // A folder removed from under the program refuses new files even to root.
  std::filesystem::remove(folder_);
  Hit(KEY_F8);
  const std::time_t before = std::time(nullptr);
  ::testing::internal::CaptureStderr();
  Frame();
  const std::string printed = ::testing::internal::GetCapturedStderr();
  const std::time_t after = std::time(nullptr);
  std::set<std::string> lines;
  for (const std::string& stamp : StampsBetween(before, after)) {
    lines.insert("orbwright: cannot save map-" + stamp + ".txt: No such file or directory\n");
  }
  EXPECT_TRUE(lines.count(printed)) << "printed: " << printed;
  EXPECT_EQ(recorder->calls.back().op, DrawCall::Op::Flip) << "the frame is drawn to its end";
}

struct RebuildCase {
  const char* why;
  int key;
  MapIs map;
};

void PrintTo(const RebuildCase& c, std::ostream* os) { *os << c.why; }

class GlobeRebuild : public ViewsTest, public ::testing::WithParamInterface<RebuildCase> {};

// View 2 with autorotation on and the globe turned: the command's frame draws the new map and a
// new globe in the start orientation, turned only by that frame's held W and autorotation.
TEST_P(GlobeRebuild, NewGlobeInTheStartOrientationDrawnInTheSameFrame) {
  const RebuildCase& c = GetParam();
  Hit({KEY_SPACE, KEY_TAB});
  Hold(KEY_D);
  for (int frame = 0; frame < 3; ++frame) Frame();
  Release(KEY_D);
  ASSERT_EQ(app.viewMode, 2);
  ASSERT_EQ(app.autoRotate, 1);
  const Grid generated = GeneratedGrid(kSeed);
  SeedRnd(kSeed);

  Hit(c.key);
  Hold(KEY_W);
  Frame();
  const Grid expected = Expected(c.map, generated);
  EXPECT_EQ(GridOf(*app.map), expected);
  EXPECT_EQ(CoordinatesOf(*app.planet),
            TurnedGlobe(*app.map, {{0.5f, 0, 0}, {0.0f, 0.3f, 0.0f}}));
  EXPECT_EQ(app.viewMode, 2) << "kept";
  EXPECT_EQ(app.autoRotate, 1) << "kept";
  // The flat map under the globe, the last 2,048 glyphs of the frame, shows the new map.
  const std::vector<DrawCall> texts = recorder->Texts();
  ASSERT_GE(texts.size(), 2048u);
  Grid drawn(32);
  for (std::size_t i = texts.size() - 2048; i < texts.size(); ++i) {
    drawn[(i - (texts.size() - 2048)) / 64] += texts[i].text;
  }
  EXPECT_EQ(drawn, expected);
}

INSTANTIATE_TEST_SUITE_P(Commands, GlobeRebuild,
                         ::testing::Values(RebuildCase{"F1", KEY_F1, MapIs::Earth},
                                           RebuildCase{"F2", KEY_F2, MapIs::Test},
                                           RebuildCase{"Enter", KEY_ENTER, MapIs::Generated}),
                         fixtures::NamedByPrintTo());

}  // namespace
}  // namespace orbwright::views_test
