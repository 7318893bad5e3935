// The built-in maps: the data table, its read position, and Earth, Test and LoadDataBlock filling
// the map glyph for glyph with one shared palette tile per value.
#include "orbwright/map_data.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "orbwright/builtin_grids.h"
#include "orbwright/map.h"

namespace orbwright {
namespace {

// Joins each cell's glyph from left to right; with the one-character glyphs used here the result
// has width characters and compares directly with a grid row.
std::string Row(const T2DMap& map, int y) {
  std::string row;
  for (int x = 0; x < map.width; ++x) row += map.tiles(x, y)->s;
  return row;
}

// Checks rows 0 to 31 only, whatever the map's height, so a taller map is compared on its first 32
// rows and its extra row is checked apart.
void ExpectGrid(const T2DMap& map, const std::array<std::string_view, 32>& grid) {
  for (int y = 0; y < 32; ++y) EXPECT_EQ(Row(map, y), grid[y]) << "row " << y;
}

std::map<std::string, int> GlyphCounts(const T2DMap& map) {
  std::map<std::string, int> counts;
  for (int y = 0; y < map.height; ++y) {
    for (int x = 0; x < map.width; ++x) ++counts[map.tiles(x, y)->s];
  }
  return counts;
}

// Every cell showing one glyph must hold the same tile object: glyph -> that tile.
std::map<std::string, const TTile*> OneTilePerGlyph(const T2DMap& map) {
  std::map<std::string, const TTile*> tiles;
  for (int y = 0; y < map.height; ++y) {
    for (int x = 0; x < map.width; ++x) {
      const TTile* tile = map.tiles(x, y).get();
      // emplace keeps the first tile seen for a glyph and hands it back for every later cell, so a
      // mismatch means a second tile object with the same glyph; the result holds one entry per
      // glyph, so its size counts the palette entries in use.
      auto [it, added] = tiles.emplace(tile->s, tile);
      EXPECT_EQ(it->second, tile) << "cell " << x << ", " << y << " has a tile of its own";
    }
  }
  return tiles;
}

struct PaletteColour {
  int r, g, b;
};

void ExpectPalette(const std::map<std::string, const TTile*>& tiles,
                   const std::map<std::string, PaletteColour>& expected) {
  // Equal sizes plus a lookup of every expected glyph rule out both extra and missing glyphs.
  ASSERT_EQ(tiles.size(), expected.size());
  for (const auto& [glyph, colour] : expected) {
    const TColor& actual = *tiles.at(glyph)->color;
    EXPECT_EQ(actual.r, colour.r) << glyph;
    EXPECT_EQ(actual.g, colour.g) << glyph;
    EXPECT_EQ(actual.b, colour.b) << glyph;
    EXPECT_EQ(actual.a, 1.0f) << glyph;
  }
}

TEST(MapDataTable, HoldsTheEarthBlockThenTheTestBlock) {
  // The Earth block fills 0 to 2047 and the Test block 2048 to 4095, 64 × 32 values each; the
  // per-value counts equal the glyph counts in the Earth and Test tests below (1173 zeros, 1173
  // '~'), tying value v to palette entry v.
  ASSERT_EQ(map_data::kItems.size(), 4096u);
  std::map<int, int> earth, test;
  for (std::size_t i = 0; i < 2048; ++i) ++earth[map_data::kItems[i]];
  for (std::size_t i = 2048; i < 4096; ++i) ++test[map_data::kItems[i]];
  EXPECT_EQ(earth, (std::map<int, int>{{0, 1173}, {1, 382}, {2, 213}, {3, 280}}));
  EXPECT_EQ(test, (std::map<int, int>{{0, 1862}, {1, 32}, {2, 32}, {3, 101}, {4, 21}}));
}

TEST(MapDataReadPosition, StartsAtTheEarthBlock) {
  // Any earlier test may have moved it, so look from a fresh run of this program.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The threadsafe style runs the block in a newly started copy of the program, where no test has
  // moved the read position; exit codes 1 to 3 tell which check failed.
  EXPECT_EXIT(
      {
        if (map_data::Position() != 0) std::exit(1);
        if (map_data::ReadNext() != map_data::kItems[0]) std::exit(2);
        std::exit(map_data::Position() == 1 ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(MapDataReadPosition, MovesToABlockAndReadsInOrder) {
  // Each ReadNext gives the value at the position and moves one on: from 2048, two reads end at
  // 2050.
  map_data::MoveTo(map_data::Block::Test);
  EXPECT_EQ(map_data::Position(), 2048u);
  EXPECT_EQ(map_data::ReadNext(), 1) << "the Test block starts with R";
  EXPECT_EQ(map_data::ReadNext(), 0);
  EXPECT_EQ(map_data::Position(), 2050u);
  map_data::MoveTo(map_data::Block::Earth);
  EXPECT_EQ(map_data::Position(), 0u);
  EXPECT_EQ(map_data::ReadNext(), 3) << "the Earth block starts with ice";
}

TEST(MapDataReadPosition, StandsAfterTheBlockThatWasLoaded) {
  // Earth reads exactly 64 × 32 = 2048 values from 0, leaving the position at 2048; Test reads
  // 2048 more up to 4096, where ReadNext gives nullopt and stays put.
  auto map = T2DMap::Create(64, 32);
  map->Earth();
  EXPECT_EQ(map_data::Position(), 2048u) << "at the start of the Test block";
  map->Test();
  EXPECT_EQ(map_data::Position(), 4096u) << "behind the last item";
  EXPECT_EQ(map_data::ReadNext(), std::nullopt);
  EXPECT_EQ(map_data::Position(), 4096u);
}

TEST(MapDataEarth, ShowsTheEarthGridWithOneTilePerPaletteValue) {
  auto map = T2DMap::Create(64, 32);
  map->Earth();
  ExpectGrid(*map, kEarthGrid);
  EXPECT_EQ(GlyphCounts(*map),
            (std::map<std::string, int>{{"~", 1173}, {"#", 382}, {"+", 213}, {"=", 280}}));
  ExpectPalette(OneTilePerGlyph(*map), {{"~", {64, 64, 255}},
                                        {"#", {64, 255, 64}},
                                        {"+", {64, 200, 64}},
                                        {"=", {200, 200, 200}}});
}

TEST(MapDataTest, ShowsTheTestGridWithOneTilePerPaletteValue) {
  auto map = T2DMap::Create(64, 32);
  map->Test();
  ExpectGrid(*map, kTestGrid);
  EXPECT_EQ(GlyphCounts(*map), (std::map<std::string, int>{
                                   {"X", 1862}, {"R", 32}, {"G", 32}, {"B", 101}, {"?", 21}}));
  ExpectPalette(OneTilePerGlyph(*map), {{"X", {128, 128, 128}},
                                        {"R", {128, 64, 64}},
                                        {"G", {64, 128, 64}},
                                        {"B", {64, 64, 128}},
                                        {"?", {128, 0, 255}}});
}

TEST(MapDataEarth, EachLoadMakesNewTilesAndColours) {
  auto map = T2DMap::Create(64, 32);
  map->Earth();
  auto first = OneTilePerGlyph(*map);
  // Row 2 of the Earth grid is water; this cell's colour object is compared with the one the
  // second load makes.
  TileRef firstWater = map->tiles(0, 2);
  map->Earth();
  ExpectGrid(*map, kEarthGrid);
  auto second = OneTilePerGlyph(*map);
  for (const auto& [glyph, tile] : second) EXPECT_NE(tile, first.at(glyph)) << glyph;
  EXPECT_NE(map->tiles(0, 2)->color, firstWater->color);
}

TEST(MapDataLoads, EachPresetReplacesEveryCellOfTheOther) {
  auto map = T2DMap::Create(64, 32);
  map->Earth();
  // Every cell is replaced: the grid matches exactly and only the loaded preset's tiles remain,
  // five for Test, four for Earth.
  map->Test();
  ExpectGrid(*map, kTestGrid);
  EXPECT_EQ(OneTilePerGlyph(*map).size(), 5u);
  map->Earth();
  ExpectGrid(*map, kEarthGrid);
  EXPECT_EQ(OneTilePerGlyph(*map).size(), 4u);
}

TEST(MapDataLoads, ANarrowMapTakesTheValuesInReadingOrder) {
  // Values go into the map's cells in reading order, not the grid's rows: the 32 × 32 map takes
  // the first 1024 Test values, so its row 1 gets values 32 to 63.
  auto map = T2DMap::Create(32, 32);
  map->Test();
  EXPECT_EQ(Row(*map, 0), kTestGrid[0].substr(0, 32));
  EXPECT_EQ(Row(*map, 1), kTestGrid[0].substr(32)) << "row 1 holds the right half of row 0";
  EXPECT_EQ(map_data::Position(), 2048u + 1024u);
}

TEST(MapDataLoads, DataRunningOutOrBadValuesLeaveCellsAsTheyWere) {
  auto map = T2DMap::Create(64, 33);
  map->Earth();
  ExpectGrid(*map, kEarthGrid);
  // The 33rd row reads past the Earth block into the Test block, whose first values 1 and 0 are
  // Earth's '#' and '~'.
  EXPECT_EQ(Row(*map, 32).substr(0, 2), "#~") << "the Test block's first values, 1 and 0";
  TileRef lastBefore = map->tiles(63, 32);
  // Test reads its 2048 values into rows 0 to 31 and then finds the data at its end, so row 32
  // keeps the tiles Earth put there.
  map->Test();
  ExpectGrid(*map, kTestGrid);
  EXPECT_EQ(map->tiles(63, 32), lastBefore) << "behind the end of the data nothing is read";

  auto small = T2DMap::Create(64, 32);
  TileRef rowZero = small->tiles(0, 0);
  map_data::MoveTo(map_data::Block::Test);
  // The Test block starts 1, 0: value 1 has no entry in this one-tile palette, so cell (0, 0)
  // keeps its tile, and value 0 gives cell (1, 0) the 'x' tile.
  small->LoadDataBlock({TTile::Create("x", nullptr)});  // values 1 to 4 name no tile
  EXPECT_EQ(small->tiles(0, 0), rowZero) << "R (value 1) has no tile in a one-entry palette";
  EXPECT_EQ(small->tiles(1, 0)->s, "x");
}

}  // namespace
}  // namespace orbwright
