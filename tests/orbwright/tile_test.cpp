// TTile: colours held by reference, the grey default, shallow Copy, and Draw setting its own
// colour and alpha before the glyph.
#include "orbwright/tile.h"

#include <gtest/gtest.h>

#include "platform/testing/recording_backend.h"

namespace orbwright {
namespace {

// Comparing the shared pointers checks identity: the tile keeps the very colour object it was
// given, not an equal copy.
TEST(TileCreate, KeepsTheGlyphAndTheColourObjectItself) {
  auto water = TColor::Create(64, 64, 255, 1.0f);
  auto tile = TTile::Create("~", water);
  EXPECT_EQ(tile->s, "~");
  EXPECT_EQ(tile->color, water);
}

TEST(TileCreate, NullColourGivesEachTileItsOwnGrey) {
  auto first = TTile::Create("o", nullptr);
  auto second = TTile::Create("o", nullptr);
  ASSERT_TRUE(first->color);
  EXPECT_EQ(first->color->r, 128);
  EXPECT_EQ(first->color->g, 128);
  EXPECT_EQ(first->color->b, 128);
  EXPECT_EQ(first->color->a, 1.0f);
  // The pointers differ, so a null colour makes a new grey object on each call rather than sharing
  // one default grey.
  EXPECT_NE(first->color, second->color);
}

TEST(TileCreate, TilesMadeWithOneColourShareItButStayTwoTiles) {
  auto land = TColor::Create(64, 255, 64, 1.0f);
  auto first = TTile::Create("#", land);
  auto second = TTile::Create("#", land);
  // The two tiles are distinct objects, yet one colour object is shared between them.
  EXPECT_NE(first, second);
  EXPECT_EQ(first->color, second->color);
}

TEST(TileCopy, GivesANewTileSharingTheColour) {
  auto tile = TTile::Create("+", TColor::Create(64, 200, 64, 1.0f));
  auto copy = tile->Copy();
  EXPECT_NE(copy, tile);
  EXPECT_EQ(copy->s, "+");
  EXPECT_EQ(copy->color, tile->color);
}

TEST(TileDraw, SetsColourThenAlphaThenDrawsTheGlyph) {
  ScopedRecorder recorder;
  // Clearing the calls after this Use leaves only Draw's own calls to count.
  TColor::Create(1, 2, 3, 0.5f)->Use();  // whatever was current before must not show
  recorder->calls.clear();
  EXPECT_EQ(TTile::Create("~", TColor::Create(64, 64, 255, 1.0f))->Draw(80.0f, 120.0f), 0);
  const auto& calls = recorder->calls;
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].op, DrawCall::Op::SetColor);
  EXPECT_EQ(calls[1].op, DrawCall::Op::SetAlpha);
  EXPECT_EQ(calls[2].op, DrawCall::Op::DrawText);
  EXPECT_EQ(calls[2].text, "~");
  EXPECT_EQ(calls[2].x, 80.0f);
  EXPECT_EQ(calls[2].y, 120.0f);
  // The state recorded with DrawText is the colour current at drawing time, so these values come
  // from the tile, not from the 1, 2, 3 at 0.5 set before.
  EXPECT_EQ(calls[2].state.r, 64);
  EXPECT_EQ(calls[2].state.g, 64);
  EXPECT_EQ(calls[2].state.b, 255);
  EXPECT_EQ(calls[2].state.alpha, 1.0f);
}

}  // namespace
}  // namespace orbwright
