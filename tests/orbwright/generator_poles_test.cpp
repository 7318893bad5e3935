// AddPoles: ice bands along the top and bottom rows. Water is told by its glyph text "~";
// every other glyph keeps its text in a tile of its own in the shared ice colour.
#include <gtest/gtest.h>

#include <set>

#include "map_census.h"
#include "orbwright/map.h"

namespace orbwright {
namespace {

using namespace map_census;

// A 6 by 8 map of "X" tiles with two unrelated "~" tiles of other colours in rows 0 and 7.
class Poles : public ::testing::Test {
 protected:
  std::shared_ptr<T2DMap> map = T2DMap::Create(6, 8);
  // Both water tiles share the glyph "~" but not the tile or the colour, so any match the code
  // makes must come from the glyph text.
  TileRef water1 = TTile::Create("~", TColor::Create(1, 2, 3, 1.0f));
  TileRef water2 = TTile::Create("~", TColor::Create(4, 5, 6, 1.0f));
  // Columns 0 to 2 of rows 0 and 7 become water; every other cell keeps its "X" tile.
  void SetUp() override {
    for (int x = 0; x < 3; ++x) {
      map->tiles(x, 0) = water1;
      map->tiles(x, 7) = water2;
    }
  }
  // Copies the tile pointers row by row, so comparing snapshots checks tile identity and not just
  // glyphs.
  std::vector<TileRef> Snapshot() const {
    std::vector<TileRef> cells;
    for (int y = 0; y < map->height; ++y) {
      for (int x = 0; x < map->width; ++x) cells.push_back(map->tiles(x, y));
    }
    return cells;
  }
};

// A band of 2 covers rows 0, 1, 6 and 7; the ice tile is read from (0, 0), which was water.
TEST_F(Poles, IceWaterByGlyphTextAndGreyEverythingElseInTheBands) {
  const auto before = Snapshot();
  map->AddPoles(2);
  const TTile& ice = *map->tiles(0, 0);
  EXPECT_EQ(ice.s, "=");
  EXPECT_TRUE(IsIce(*map, 0, 0));
  std::set<const TTile*> others;
  for (int y : {0, 1, 6, 7}) {
    for (int x = 0; x < 6; ++x) {
      const TTile& tile = *map->tiles(x, y);
      EXPECT_EQ(tile.color, ice.color) << "one ice colour object, at " << x << "," << y;
      const bool wasWater = x < 3 && (y == 0 || y == 7);
      if (wasWater) {
        EXPECT_EQ(&tile, &ice) << "one ice tile for all water, at " << x << "," << y;
      } else {
        EXPECT_EQ(tile.s, "X") << x << "," << y;
        EXPECT_TRUE(others.insert(&tile).second) << "a tile of its own, at " << x << "," << y;
      }
    }
  }
  // The bands hold 24 cells, 6 of them water, which leaves 18 cells that each have a tile of their
  // own.
  EXPECT_EQ(others.size(), 18u);
  const auto after = Snapshot();
  // With a width of 6, indices 12 to 35 are rows 2 to 5.
  for (std::size_t i = 2 * 6; i < 6 * 6; ++i) EXPECT_EQ(after[i], before[i]) << "rows 2 to 5 stay";
}

TEST_F(Poles, ABandOfZeroOrLessChangesNothing) {
  const auto before = Snapshot();
  for (int band : {0, -1, -5}) {
    map->AddPoles(band);
    EXPECT_EQ(Snapshot(), before) << band;
  }
}

// With 8 rows, any band of 4 or more makes the top rows and the bottom rows meet or overlap; SetUp
// runs again so each band starts with water in rows 0 and 7.
TEST_F(Poles, OverlappingOrOversizedBandsGreyTheWholeMap) {
  for (int band : {4, 5, 8, 12}) {
    SetUp();
    map->AddPoles(band);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 6; ++x) {
        EXPECT_NE(Glyph(*map, x, y), "~") << band << " at " << x << "," << y;
        EXPECT_TRUE(IsIce(*map, x, y)) << band << " at " << x << "," << y;
      }
    }
  }
}

// In the second pass, rows 3 and 4 already show "=", not "~", so they are handled like any other
// glyph: each gets a new tile that keeps the text "=" and takes the ice colour.
TEST_F(Poles, CellsInBothBandsBecomeNewIceTilesTheSecondTime) {
  map->Fill(water1);
  map->AddPoles(5);  // rows 0 to 4, then rows 3 to 7: rows 3 and 4 are iced twice
  const TileRef ice = map->tiles(0, 0);
  std::set<const TTile*> twice;
  for (int x = 0; x < 6; ++x) {
    for (int y : {0, 1, 2, 5, 6, 7}) EXPECT_EQ(map->tiles(x, y), ice) << x << "," << y;
    for (int y : {3, 4}) {
      const TileRef& tile = map->tiles(x, y);
      EXPECT_EQ(tile->s, "=") << x << "," << y;
      EXPECT_EQ(tile->color, ice->color) << x << "," << y;
      EXPECT_TRUE(twice.insert(tile.get()).second) << "a new tile, at " << x << "," << y;
    }
  }
  // Those new tiles are separate from the shared ice tile.
  EXPECT_FALSE(twice.contains(ice.get()));
}

// On 32 rows, a band of 16 covers rows 0 to 15 and 16 to 31; the single "#" cell keeps its glyph
// but is iced.
TEST(PolesOnEarthMap, ABandOf16CoversEveryRow) {
  auto map = T2DMap::Create(64, 32);
  map->Fill(TTile::Create("~", TColor::Create(64, 64, 255, 1.0f)));
  map->tiles(10, 20) = TTile::Create("#", TColor::Create(64, 255, 64, 1.0f));
  map->AddPoles(16);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) {
      EXPECT_TRUE(IsIce(*map, x, y)) << x << "," << y;
      EXPECT_EQ(Glyph(*map, x, y), x == 10 && y == 20 ? "#" : "=") << x << "," << y;
    }
  }
}

// A map with width 0 has no cells, and both calls must leave it with no tiles.
TEST(PolesOnEarthMap, AMapWithoutCellsIsLeftAlone) {
  auto map = T2DMap::Create(0, 32);
  map->AddPoles(3);
  map->GenerateGasGiant();
  EXPECT_TRUE(map->tiles.empty());
}

}  // namespace
}  // namespace orbwright
