// The generators' building blocks: randTile and randPosition (one Rand per choice),
// randNeigbour (six steps, wrapped) and getNeigbours (eight wrapped cells in a fixed order).
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "orbwright/map.h"
#include "platform/core/random.h"

namespace orbwright {
namespace {

// Each test gets a 64 by 32 map; the wrapped positions expected below depend on these sizes.
class Choice : public ::testing::Test {
 protected:
  std::shared_ptr<T2DMap> map = T2DMap::Create(64, 32);
};

// Reseeding with the same seed replays the same draws, so each pick must equal palette[Rand(0,
// 4)]: one draw over the indices per call, and no other draws.
TEST_F(Choice, RandTileTakesTheElementOfOneRandOverTheIndices) {
  TilePalette palette;
  for (const char* glyph : {"a", "b", "c", "d", "e"}) {
    palette.push_back(TTile::Create(glyph, nullptr));
  }
  constexpr int kDraws = 5000;
  SeedRnd(21);
  std::vector<TileRef> picked;
  for (int i = 0; i < kDraws; ++i) picked.push_back(map->randTile(palette));
  SeedRnd(21);
  std::map<std::string, int> counts;
  for (int i = 0; i < kDraws; ++i) {
    ASSERT_EQ(picked[static_cast<std::size_t>(i)], palette[static_cast<std::size_t>(Rand(0, 4))]);
    ++counts[picked[static_cast<std::size_t>(i)]->s];
  }
  // 1000 each; 5 standard deviations are about 140.
  for (const auto& [glyph, count] : counts) EXPECT_NEAR(count, 1000, 150) << glyph;
  // All five glyphs turn up in 5000 draws.
  EXPECT_EQ(counts.size(), 5u);
  // A one-element palette can only yield that element.
  EXPECT_EQ(map->randTile({palette[2]}), palette[2]);
}

TEST_F(Choice, RandPositionTakesTheElementOfOneRandOverTheIndices) {
  // {1, 2} is listed twice, at indices 0 and 2, so it wins half of the draws.
  const std::vector<Position> positions = {{1, 2}, {3, 4}, {1, 2}, {60, 30}};
  constexpr int kDraws = 4000;
  SeedRnd(22);
  std::vector<Position> picked;
  for (int i = 0; i < kDraws; ++i) picked.push_back(map->randPosition(positions));
  SeedRnd(22);
  std::map<Position, int> counts;
  for (int i = 0; i < kDraws; ++i) {
    ASSERT_EQ(picked[static_cast<std::size_t>(i)], positions[static_cast<std::size_t>(Rand(0, 3))]);
    ++counts[picked[static_cast<std::size_t>(i)]];
  }
  // A position listed twice is picked twice as often: 2000, 1000, 1000 (5 sigma about 160).
  EXPECT_NEAR((counts[{1, 2}]), 2000, 170);
  EXPECT_NEAR((counts[{3, 4}]), 1000, 150);
  EXPECT_NEAR((counts[{60, 30}]), 1000, 150);
}

// From (0, 0), every result must be one of the six wrapped steps, and each must come up about
// equally often.
TEST_F(Choice, RandNeigbourTakesOnlySixStepsEachAboutOneTimeInSix) {
  SeedRnd(23);
  constexpr int kDraws = 60000;
  std::map<Position, int> counts;
  for (int i = 0; i < kDraws; ++i) ++counts[map->randNeigbour({0, 0})];
  // (dx, dy) of (-1, -1), (-1, 0), (0, -1), (0, +1), (+1, 0), (+1, +1), wrapped from (0, 0).
  const std::map<Position, int> steps = {{{63, 31}, 0}, {{63, 0}, 0}, {{0, 31}, 0},
                                         {{0, 1}, 0},   {{1, 0}, 0},  {{1, 1}, 0}};
  // The three missing results are the steps whose dx + dy is 0: (0, 0), (+1, -1), which wraps to
  // (1, 31), and (-1, +1), which wraps to (63, 1).
  ASSERT_EQ(counts.size(), 6u) << "never (0, 0), (1, 31) or (63, 1)";
  for (const auto& [position, count] : counts) {
    EXPECT_TRUE(steps.contains(position)) << position[0] << "," << position[1];
    // 10000 each; one standard deviation is about 91.
    EXPECT_NEAR(count, 10000, 500) << position[0] << "," << position[1];
  }
}

// The loop redraws both dx and dy whenever they cancel, for example 1 and -1; the next value is
// taken right after the call so the count of draws can be compared too.
TEST_F(Choice, RandNeigbourDrawsDxThenDyAgainUntilTheyDoNotCancel) {
  for (int seed = 1; seed <= 200; ++seed) {
    const Position from = {seed % 64, (seed * 7) % 32};
    SeedRnd(seed);
    const Position got = map->randNeigbour(from);
    const int next = Rand(0, 1 << 30);

    SeedRnd(seed);
    int dx = 0, dy = 0;
    do {
      dx = Rand(-1, 1);
      dy = Rand(-1, 1);
    } while (dx + dy == 0);
    // Adding the width before the modulo keeps it non-negative: from x = 0 with dx = -1, (0 - 1 +
    // 64) % 64 is 63.
    EXPECT_EQ(got, (Position{(from[0] + dx + 64) % 64, (from[1] + dy + 32) % 32})) << seed;
    // If randNeigbour drew more or fewer numbers than the replay, the next value would differ.
    EXPECT_EQ(Rand(0, 1 << 30), next) << "the same number of draws, seed " << seed;
  }
}

// The order is the row above from left to right, then the left and right cells of the same row,
// then the row below.
TEST(Neighbours, ListsTheEightWrappedCellsRowByRow) {
  struct Case {
    int width, height;
    Position from;
    std::vector<Position> want;
  } cases[] = {
      {64, 32, {0, 0}, {{63, 31}, {0, 31}, {1, 31}, {63, 0}, {1, 0}, {63, 1}, {0, 1}, {1, 1}}},
      {64, 32, {63, 31},
       {{62, 30}, {63, 30}, {0, 30}, {62, 31}, {0, 31}, {62, 0}, {63, 0}, {0, 0}}},
      {64, 32, {10, 5}, {{9, 4}, {10, 4}, {11, 4}, {9, 5}, {11, 5}, {9, 6}, {10, 6}, {11, 6}}},
      // Small maps repeat cells, and on one column or one row give the cell itself; still 8.
      {2, 2, {0, 0}, {{1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, 0}, {1, 1}, {0, 1}, {1, 1}}},
      {1, 3, {0, 1}, {{0, 0}, {0, 0}, {0, 0}, {0, 1}, {0, 1}, {0, 2}, {0, 2}, {0, 2}}},
      {1, 1, {0, 0}, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(T2DMap::Create(c.width, c.height)->getNeigbours(c.from), c.want)
        << c.width << "x" << c.height << " at " << c.from[0] << "," << c.from[1];
  }
}

// An empty list yields nullptr or {0, 0}, and the next draw still equals the first value after
// reseeding, so no Rand was spent.
TEST_F(Choice, AnEmptyListGivesNothingAndDrawsNothing) {
  SeedRnd(25);
  const int first = Rand(0, 1 << 30);
  SeedRnd(25);
  EXPECT_EQ(map->randTile({}), nullptr);
  EXPECT_EQ(map->randPosition({}), (Position{0, 0}));
  EXPECT_EQ(Rand(0, 1 << 30), first);
}

// getNeigbours spends no draws, so the value after reseeding is unchanged.
TEST(Neighbours, DrawNoRandomNumbers) {
  auto map = T2DMap::Create(64, 32);
  SeedRnd(24);
  const int first = Rand(0, 1 << 30);
  SeedRnd(24);
  map->getNeigbours({5, 5});
  EXPECT_EQ(Rand(0, 1 << 30), first);
}

}  // namespace
}  // namespace orbwright
