// T2DMap: the cells Create makes and what they share, Draw's order and positions through the
// recording back end, and LineH and Fill putting one tile into many cells.
#include "orbwright/map.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/testing/recording_backend.h"

namespace orbwright {
namespace {

// Create gives each cell its own 'X' tile object, while the 64 cells of a row share one colour
// object, (0, 8 y, 255) with alpha 1.
TEST(MapCreate, EveryCellHasItsOwnXTileAndEachRowOneColour) {
  auto map = T2DMap::Create(64, 32);
  EXPECT_EQ(map->width, 64);
  EXPECT_EQ(map->height, 32);
  std::set<const TTile*> tiles;
  std::set<const TColor*> colours;
  for (int y = 0; y < 32; ++y) {
    const auto& rowColour = map->tiles(0, y)->color;
    EXPECT_EQ(rowColour->r, 0);
    EXPECT_EQ(rowColour->g, 8 * y);
    EXPECT_EQ(rowColour->b, 255);
    EXPECT_EQ(rowColour->a, 1.0f);
    colours.insert(rowColour.get());
    for (int x = 0; x < 64; ++x) {
      const auto& tile = map->tiles(x, y);
      ASSERT_TRUE(tile);
      EXPECT_EQ(tile->s, "X");
      EXPECT_EQ(tile->color, rowColour) << "cell " << x << ", " << y << " shares its row colour";
      tiles.insert(tile.get());
    }
  }
  // 2048 distinct tile pointers prove that no two cells share a tile.
  EXPECT_EQ(tiles.size(), 2048u) << "one tile object per cell";
  EXPECT_EQ(colours.size(), 32u) << "one colour object per row";
}

TEST(MapCreate, RowsBeyond31GetGreenAbove255) {
  auto map = T2DMap::Create(2, 41);
  // Green is 8 y with no clamp: row 31 gives 248, row 32 gives 256, row 40 gives 320.
  EXPECT_EQ(map->tiles(1, 31)->color->g, 248);
  EXPECT_EQ(map->tiles(1, 32)->color->g, 256);
  EXPECT_EQ(map->tiles(1, 40)->color->g, 320);
}

TEST(MapCreate, ZeroOrNegativeSizeGivesAMapWithoutCells) {
  // Width and height are kept as given even when not positive, yet no cells exist, and Draw and
  // Fill make no back-end call.
  const std::pair<int, int> sizes[] = {{0, 5}, {5, 0}, {-3, 4}, {4, -3}};
  for (auto [w, h] : sizes) {
    auto map = T2DMap::Create(w, h);
    EXPECT_EQ(map->width, w);
    EXPECT_EQ(map->height, h);
    EXPECT_TRUE(map->tiles.empty());
    ScopedRecorder recorder;
    map->Draw(80, 120, 10);
    map->Fill(TTile::Create("~", nullptr));
    EXPECT_TRUE(recorder->calls.empty()) << w << " by " << h;
  }
}

TEST(MapDraw, DrawsEveryCellRowByRowInItsOwnColour) {
  auto map = T2DMap::Create(64, 32);
  // A second colour in every other column, so a glyph drawn without its own SetColor would show.
  auto odd = TTile::Create("#", TColor::Create(64, 255, 64, 0.5f));
  for (int y = 0; y < 32; ++y) {
    for (int x = 1; x < 64; x += 2) map->tiles(x, y) = odd;
  }
  ScopedRecorder recorder;
  map->Draw(80, 120, 10);

  const auto& calls = recorder->calls;
  // Three calls per cell, 3 × 2048 = 6144 in all.
  ASSERT_EQ(calls.size(), 3u * 2048u) << "SetColor, SetAlpha, DrawText per cell";
  for (int i = 0; i < 2048; ++i) {
    // Call order is row-major: glyph i is cell (i % 64, i / 64).
    const int x = i % 64, y = i / 64;
    const auto& tile = *map->tiles(x, y);
    const DrawCall& setColor = calls[3 * i];
    const DrawCall& setAlpha = calls[3 * i + 1];
    const DrawCall& text = calls[3 * i + 2];
    ASSERT_EQ(setColor.op, DrawCall::Op::SetColor) << "glyph " << i;
    ASSERT_EQ(setAlpha.op, DrawCall::Op::SetAlpha) << "glyph " << i;
    ASSERT_EQ(text.op, DrawCall::Op::DrawText) << "glyph " << i;
    EXPECT_EQ(setColor.g, tile.color->g) << "glyph " << i;
    EXPECT_EQ(setAlpha.alpha, tile.color->a) << "glyph " << i;
    EXPECT_EQ(text.text, tile.s);
    EXPECT_EQ(text.x, 80.0f + 10.0f * x);
    EXPECT_EQ(text.y, 120.0f + 10.0f * y);
  }
  EXPECT_EQ(calls[2].x, 80.0f);
  EXPECT_EQ(calls[2].y, 120.0f);
  // Each glyph sits at the origin plus 10 × its index, so the last cell, (63, 31), lands at 80 +
  // 630 = 710 and 120 + 310 = 430.
  EXPECT_EQ(calls.back().x, 710.0f);
  EXPECT_EQ(calls.back().y, 430.0f);
  // Draw does not restore the colour it found; the recorder ends holding the last cell's.
  EXPECT_EQ(recorder->state.g, map->tiles(63, 31)->color->g) << "the last cell's colour stays";
}

TEST(MapLineH, NullTileGivesEachCallItsOwnRedETile) {
  auto map = T2DMap::Create(8, 4);
  // With a null tile, LineH builds a new 'E' tile coloured (200, 50, 50, 1) on each call, and its
  // whole row shares that tile.
  map->LineH(1, nullptr);
  map->LineH(2, nullptr);
  const auto& first = map->tiles(0, 1);
  const auto& second = map->tiles(0, 2);
  EXPECT_EQ(first->s, "E");
  EXPECT_EQ(first->color->r, 200);
  EXPECT_EQ(first->color->g, 50);
  EXPECT_EQ(first->color->b, 50);
  EXPECT_EQ(first->color->a, 1.0f);
  EXPECT_NE(first, second);
  // Each call's tile and colour are separate objects, so the two rows share nothing.
  EXPECT_NE(first->color, second->color);
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(map->tiles(x, 1), first);
    EXPECT_EQ(map->tiles(x, 2), second);
  }
}

TEST(MapLineH, ChangesOnlyItsRow) {
  auto map = T2DMap::Create(64, 32);
  std::vector<TileRef> row4, row6;
  for (int x = 0; x < 64; ++x) {
    row4.push_back(map->tiles(x, 4));
    row6.push_back(map->tiles(x, 6));
  }
  auto line = TTile::Create("-", nullptr);
  // Only row 5 changes; the tile pointers of rows 4 and 6 stay the same.
  map->LineH(5, line);
  for (int x = 0; x < 64; ++x) {
    EXPECT_EQ(map->tiles(x, 5), line);
    EXPECT_EQ(map->tiles(x, 4), row4[x]);
    EXPECT_EQ(map->tiles(x, 6), row6[x]);
  }
}

TEST(MapFill, SharesOneTileAndLineHReplacesOnlyItsRow) {
  auto map = T2DMap::Create(64, 32);
  auto water = TTile::Create("~", TColor::Create(64, 64, 255, 1.0f));
  // Fill puts the very same tile pointer into every cell, and LineH then swaps only row 0's cells.
  map->Fill(water);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) ASSERT_EQ(map->tiles(x, y), water);
  }
  auto ice = TTile::Create("=", nullptr);
  map->LineH(0, ice);
  for (int x = 0; x < 64; ++x) {
    EXPECT_EQ(map->tiles(x, 0), ice);
    EXPECT_EQ(map->tiles(x, 1), water);
  }
}

}  // namespace
}  // namespace orbwright
