// Drawing the globe through the recording back end: where each glyph goes, its scale, which
// points are drawn, and the scale the globe leaves behind.
#include <gtest/gtest.h>

#include "orbwright/planet.h"
#include "platform/window/graphics.h"
#include "platform/testing/recording_backend.h"

namespace orbwright {
namespace {

using Op = DrawCall::Op;

std::shared_ptr<TTile> Tile(const char* glyph) {
  return TTile::Create(glyph, TColor::Create(10, 20, 30, 1.0f));
}

TEST(GlobeDraw, PlacesTheGlyphAtCentrePlusRadiusTimesPositionScaledByDepth) {
  auto map = T2DMap::Create(64, 32);
  auto planet = TPlanet::Create(*map);
  struct Case {
    int x, y;
    float screenX, screenY, scale;
  } cases[] = {
      {0, 0, 400.0f, 53.80f, 0.17365f},   // the north pole near the top rim
      {0, 16, 400.0f, 343.41f, 0.98481f},  // near the centre, almost full size
  };
  for (const Case& c : cases) {
    ScopedRecorder recorder;
    const TPoint& point = *planet->points[c.y * 64 + c.x];
    point.Draw(400.0f, 300.0f, 250.0f);
    const auto& calls = recorder->calls;
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].op, Op::SetScale);
    EXPECT_EQ(calls[0].x, point.z);
    EXPECT_EQ(calls[0].y, point.z);
    EXPECT_NEAR(calls[0].x, c.scale, 5e-6f);
    EXPECT_EQ(calls[1].op, Op::SetColor);  // the tile's own colour: row y's (0, 8 y, 255)
    EXPECT_EQ(calls[1].g, 8 * c.y);
    EXPECT_EQ(calls[2].op, Op::SetAlpha);
    ASSERT_EQ(calls[3].op, Op::DrawText);
    EXPECT_EQ(calls[3].text, "X");
    EXPECT_NEAR(calls[3].x, c.screenX, 1e-3f);
    EXPECT_NEAR(calls[3].y, c.screenY, 5e-3f);
    // Formed in double and rounded once.
    EXPECT_EQ(calls[3].y, static_cast<float>(300.0 + static_cast<double>(point.y) * 250.0));
  }
}

TEST(GlobeDraw, DrawsDepthZeroButNothingBehindIt) {
  struct Case {
    float z;
    bool drawn;
  } cases[] = {{0.5f, true}, {0.0f, true}, {-0.0f, true}, {-1e-30f, false}, {-0.5f, false}};
  for (const Case& c : cases) {
    ScopedRecorder recorder;
    TPoint::Create(0.25f, -0.5f, c.z, Tile("@"))->Draw(100.0f, 200.0f, 40.0f);
    const auto texts = recorder->Texts();
    ASSERT_EQ(texts.size(), c.drawn ? 1u : 0u) << c.z;
    if (!c.drawn) {
      EXPECT_TRUE(recorder->calls.empty()) << c.z;
      continue;
    }
    EXPECT_EQ(texts[0].x, 110.0f);
    EXPECT_EQ(texts[0].y, 180.0f);
    EXPECT_EQ(texts[0].state.scaleX, c.z);
    EXPECT_EQ(texts[0].state.scaleY, c.z);
  }
}

TEST(GlobeDraw, DrawsTheFrontHalfInArrayOrderAndLeavesTheLastScale) {
  auto planet = TPlanet::Create(*T2DMap::Create(64, 32));
  planet->Turn(20.0f, 35.0f, 5.0f);
  ScopedRecorder recorder;
  planet->Draw(400.0f, 300.0f, 250.0f);

  const auto texts = recorder->Texts();
  std::size_t drawn = 0;
  float lastZ = 1.0f;
  for (const PointRef& p : planet->points) {
    if (p->z < 0.0f) continue;
    ASSERT_LT(drawn, texts.size());
    EXPECT_EQ(texts[drawn].x, static_cast<float>(400.0 + static_cast<double>(p->x) * 250.0));
    EXPECT_EQ(texts[drawn].y, static_cast<float>(300.0 + static_cast<double>(p->y) * 250.0));
    EXPECT_EQ(texts[drawn].state.scaleX, p->z);
    ++drawn;
    lastZ = p->z;
  }
  EXPECT_EQ(texts.size(), drawn);
  EXPECT_GT(drawn, 900u);   // about half of the 2048 points face the viewer
  EXPECT_LT(drawn, 1150u);
  // Every glyph sets its scale first: one SetScale per glyph, nothing else in between.
  std::size_t scales = 0;
  for (const DrawCall& call : recorder->calls) scales += call.op == Op::SetScale;
  EXPECT_EQ(scales, drawn);
  EXPECT_EQ(recorder->state.scaleX, lastZ);
  EXPECT_EQ(recorder->state.scaleY, lastZ);
  EXPECT_NE(lastZ, 1.0f);
}

TEST(GlobeDraw, LeavesTheScaleAloneWhenNoPointIsDrawn) {
  TPlanet planet;
  planet.points.push_back(TPoint::Create(0.0f, 0.0f, -1.0f, Tile("a")));
  planet.points.push_back(nullptr);  // an empty slot is passed over
  planet.points.push_back(TPoint::Create(0.6f, 0.0f, -0.8f, Tile("b")));
  ScopedRecorder recorder;
  SetScale(2.0f, 3.0f);
  planet.Draw(400.0f, 300.0f, 250.0f);
  EXPECT_EQ(recorder->calls.size(), 1u);
  EXPECT_EQ(recorder->state.scaleX, 2.0f);
  EXPECT_EQ(recorder->state.scaleY, 3.0f);
}

TEST(GlobeDraw, AGlobeWithoutPointsDrawsNothing) {
  auto planet = TPlanet::Create(*T2DMap::Create(0, 32));
  ScopedRecorder recorder;
  planet->Draw(400.0f, 300.0f, 250.0f);
  EXPECT_TRUE(recorder->calls.empty());
}

}  // namespace
}  // namespace orbwright
