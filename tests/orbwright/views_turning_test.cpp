// Turning the globe: each held key's axis and sign, held keys turning in the fixed order W, S, A,
// D, Q, E whatever order they went down in, in every view; autorotation only in views 1 and 2,
// after the held keys.
#include <gtest/gtest.h>

#include "views_fixture.h"
#include "support/case_names.h"

namespace orbwright::views_test {
namespace {

struct HeldCase {
  const char* why;
  std::vector<int> held;     // pressed before the frame, in this order, and kept down
  std::vector<Turn> turns;   // what the frame must do to the globe, in order
};

void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.why; }

const HeldCase kHeldCases[] = {
    {"nothing held", {}, {}},
    {"W", {KEY_W}, {{0.5f, 0, 0}}},
    {"S", {KEY_S}, {{-0.5f, 0, 0}}},
    {"A", {KEY_A}, {{0, -0.5f, 0}}},
    {"D", {KEY_D}, {{0, 0.5f, 0}}},
    {"Q", {KEY_Q}, {{0, 0, 0.5f}}},
    {"E", {KEY_E}, {{0, 0, -0.5f}}},
    {"E down before W: W turns first", {KEY_E, KEY_W}, {{0.5f, 0, 0}, {0, 0, -0.5f}}},
    {"Q, D and S: S, then D, then Q", {KEY_Q, KEY_D, KEY_S},
     {{-0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 0.5f}}},
    {"all six backwards: W, S, A, D, Q, E",
     {KEY_E, KEY_Q, KEY_D, KEY_A, KEY_S, KEY_W},
     {{0.5f, 0, 0}, {-0.5f, 0, 0}, {0, -0.5f, 0}, {0, 0.5f, 0}, {0, 0, 0.5f}, {0, 0, -0.5f}}},
};

class HeldKeys : public ViewsTest,
                 public ::testing::WithParamInterface<std::tuple<int, HeldCase>> {};

TEST_P(HeldKeys, TurnTheGlobeInTheTableOrderInEveryView) {
  const auto& [view, c] = GetParam();
  app.viewMode = view;
  for (int key : c.held) Hold(key);
  Frame();
  auto expected = TPlanet::Create(*app.map);
  for (const Turn& t : c.turns) expected->Turn(t.x, t.y, t.z);
  EXPECT_EQ(CoordinatesOf(*app.planet), CoordinatesOf(*expected));
  if (c.turns.size() > 1) {
    // The order shows: the same turns the other way round end elsewhere.
    auto reversed = TPlanet::Create(*app.map);
    for (auto t = c.turns.rbegin(); t != c.turns.rend(); ++t) reversed->Turn(t->x, t->y, t->z);
    EXPECT_NE(CoordinatesOf(*reversed), CoordinatesOf(*expected));
  }
}

INSTANTIATE_TEST_SUITE_P(AllViews, HeldKeys,
                         ::testing::Combine(::testing::Values(0, 1, 2),
                                            ::testing::ValuesIn(kHeldCases)),
                         [](const auto& test) {
                           return "View" + std::to_string(std::get<0>(test.param)) +
                                  fixtures::CaseName(std::get<1>(test.param).why);
                         });

TEST_F(ViewsTest, AHeldKeyTurnsOncePerFrameUntilReleased) {
  Hold(KEY_D);
  for (int frame = 0; frame < 3; ++frame) Frame();
  Release(KEY_D);
  Frame();
  EXPECT_EQ(CoordinatesOf(*app.planet),
            TurnedGlobe(*app.map, {{0, 0.5f, 0}, {0, 0.5f, 0}, {0, 0.5f, 0}}));
}

TEST_F(ViewsTest, TurningInView0ShowsWhenView1DrawsTheGlobe) {
  Hit(KEY_SPACE);
  Frame();
  Hit(KEY_SPACE);
  Hold(KEY_A);
  Frame();
  ASSERT_EQ(app.viewMode, 0);
  Release(KEY_A);
  Hit(KEY_SPACE);
  Frame();
  ASSERT_EQ(app.viewMode, 1);
  EXPECT_EQ(CoordinatesOf(*app.planet), TurnedGlobe(*app.map, {{0, -0.5f, 0}}));
}

struct AutoCase {
  int view;
  bool turns;
};

void PrintTo(const AutoCase& c, std::ostream* os) { *os << "view " << c.view; }

class Autorotation : public ViewsTest, public ::testing::WithParamInterface<AutoCase> {};

// Tab in the frame switches autorotation on before the view turns the globe, so the same frame
// turns it: after the held W, by 0.3 degrees about y.
TEST_P(Autorotation, TurnsAfterTheHeldKeysInViews1And2Only) {
  const AutoCase& c = GetParam();
  app.viewMode = c.view;
  Hit(KEY_TAB);
  Hold(KEY_W);
  Frame();
  const Coordinates w = TurnedGlobe(*app.map, {{0.5f, 0, 0}});
  const Coordinates wThenAuto = TurnedGlobe(*app.map, {{0.5f, 0, 0}, {0, 0.3f, 0}});
  ASSERT_NE(wThenAuto, TurnedGlobe(*app.map, {{0, 0.3f, 0}, {0.5f, 0, 0}}))
      << "the order of the two turns shows";
  EXPECT_EQ(CoordinatesOf(*app.planet), c.turns ? wThenAuto : w);

  Release(KEY_W);
  Frame();
  EXPECT_EQ(CoordinatesOf(*app.planet),
            c.turns ? TurnedGlobe(*app.map, {{0.5f, 0, 0}, {0, 0.3f, 0}, {0, 0.3f, 0}}) : w)
      << "and again every frame";

  Hit(KEY_TAB);
  const Coordinates before = CoordinatesOf(*app.planet);
  Frame();
  EXPECT_EQ(CoordinatesOf(*app.planet), before) << "Tab again switches it off";
}

INSTANTIATE_TEST_SUITE_P(Views, Autorotation,
                         ::testing::Values(AutoCase{0, false}, AutoCase{1, true},
                                           AutoCase{2, true}),
                         fixtures::NamedByPrintTo());

}  // namespace
}  // namespace orbwright::views_test
