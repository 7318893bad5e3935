// Drawing the views: the flat map at (80, 120) in view 0; the globe at (400, 300), radius 250,
// in the 22-pixel font in view 1; in view 2 the globe at (400, 135), radius 130, in the 16-pixel
// font, then the flat map at (80, 269) in the default font at scale 1.
#include <gtest/gtest.h>

#include "views_fixture.h"

namespace orbwright::views_test {
namespace {

using Op = DrawCall::Op;

// Checks the flat map's calls: per cell its colour, alpha and glyph, row by row, each glyph at
// (80 + 10 x, top + 10 y) in the default font at scale 1.
void ExpectFlatMap(const std::vector<DrawCall>& calls, std::size_t first, const T2DMap& map,
                   float top) {
  ASSERT_EQ(calls.size() - first, 3u * 64 * 32);
  int wrong = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) {
      const std::size_t i = first + 3 * static_cast<std::size_t>(y * 64 + x);
      const DrawCall& text = calls[i + 2];
      const TTile& tile = *map.tiles(x, y);
      bool right = calls[i].op == Op::SetColor && calls[i + 1].op == Op::SetAlpha &&
                   text.op == Op::DrawText && text.text == tile.s &&
                   text.x == static_cast<float>(80 + 10 * x) &&
                   text.y == top + static_cast<float>(10 * y) && text.state.font == nullptr &&
                   text.state.scaleX == 1.0f && text.state.scaleY == 1.0f &&
                   text.state.r == tile.color->r && text.state.g == tile.color->g &&
                   text.state.b == tile.color->b;
      if (!right && wrong++ < 3) {
        ADD_FAILURE() << "cell " << x << "," << y << ": \"" << text.text << "\" at " << text.x
                      << "," << text.y << " scale " << text.state.scaleX;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

// Checks the globe's calls from `first` on: one glyph per point in front (z >= 0), in point
// order, at the centre plus radius times its position, scaled by its depth, in `font`.
// Returns the index after the globe's calls.
std::size_t ExpectGlobe(const std::vector<DrawCall>& calls, std::size_t first,
                        const TPlanet& planet, float cx, float cy, float r,
                        const TImageFont* font) {
  std::size_t i = first;
  int wrong = 0;
  for (const PointRef& p : planet.points) {
    if (p->z < 0.0f) continue;
    if (i + 4 > calls.size()) {
      ADD_FAILURE() << "the globe's calls end early";
      return calls.size();
    }
    const DrawCall& text = calls[i + 3];
    bool right = calls[i].op == Op::SetScale && calls[i].x == p->z && text.op == Op::DrawText &&
                 text.text == p->tile->s &&
                 text.x == static_cast<float>(cx + static_cast<double>(p->x) * r) &&
                 text.y == static_cast<float>(cy + static_cast<double>(p->y) * r) &&
                 text.state.scaleX == p->z && text.state.scaleY == p->z &&
                 text.state.font == font;
    if (!right && wrong++ < 3) {
      ADD_FAILURE() << "point (" << p->x << "," << p->y << "," << p->z << "): \"" << text.text
                    << "\" at " << text.x << "," << text.y << " scale " << text.state.scaleX;
    }
    i += 4;
  }
  EXPECT_EQ(wrong, 0);
  return i;
}

// A globe turned so that its front holds points of many rows, each view drawn once.
class ViewDrawing : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    Hold(KEY_D);
    Hold(KEY_W);
    for (int frame = 0; frame < 20; ++frame) Frame();
    Release(KEY_D);
    Release(KEY_W);
  }
  std::vector<DrawCall> DrawViewOnce(int view) {
    app.viewMode = view;
    Frame();
    return ViewCalls();
  }
};

TEST_F(ViewDrawing, View0DrawsTheFlatMapAt80By120InTheDefaultFontAtScale1) {
  const std::vector<DrawCall> calls = DrawViewOnce(0);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0].op, Op::SetImageFont);
  EXPECT_EQ(calls[0].font, nullptr);
  // No SetScale of its own: the help text has just set scale 1.
  ExpectFlatMap(calls, 1, *app.map, 120.0f);
}

TEST_F(ViewDrawing, View1DrawsTheGlobeAt400By300Radius250InThe22PixelFont) {
  const std::vector<DrawCall> calls = DrawViewOnce(1);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0].op, Op::SetImageFont);
  EXPECT_EQ(calls[0].font, app.font22.get());
  std::size_t end = ExpectGlobe(calls, 1, *app.planet, 400.0f, 300.0f, 250.0f, app.font22.get());
  EXPECT_EQ(end, calls.size()) << "nothing after the globe";
  EXPECT_GT(end, 1000u) << "about half of the 2,048 points are in front";
}

TEST_F(ViewDrawing, View2DrawsTheGlobeAt400By135Radius130ThenTheMapAt80By269) {
  const std::vector<DrawCall> calls = DrawViewOnce(2);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0].op, Op::SetImageFont);
  EXPECT_EQ(calls[0].font, app.font16.get());
  std::size_t i = ExpectGlobe(calls, 1, *app.planet, 400.0f, 135.0f, 130.0f, app.font16.get());
  ASSERT_LT(i + 2, calls.size());
  EXPECT_NE(calls[i - 1].state.scaleX, 1.0f) << "the globe leaves its last glyph's scale";
  EXPECT_EQ(calls[i].op, Op::SetImageFont);
  EXPECT_EQ(calls[i].font, nullptr);
  EXPECT_EQ(calls[i + 1].op, Op::SetScale);
  EXPECT_EQ(calls[i + 1].x, 1.0f);
  EXPECT_EQ(calls[i + 1].y, 1.0f);
  // 600 * 0.45f in double is 269.99999..., truncated: 269, not 270.
  ExpectFlatMap(calls, i + 2, *app.map, 269.0f);
}

TEST_F(ViewDrawing, WithoutGlyphFontsTheGlobeIsDrawnInTheDefaultFont) {
  app.font16 = nullptr;
  app.font22 = nullptr;
  std::vector<DrawCall> calls = DrawViewOnce(1);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0].font, nullptr);
  ExpectGlobe(calls, 1, *app.planet, 400.0f, 300.0f, 250.0f, nullptr);
  calls = DrawViewOnce(2);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0].font, nullptr);
  std::size_t i = ExpectGlobe(calls, 1, *app.planet, 400.0f, 135.0f, 130.0f, nullptr);
  ExpectFlatMap(calls, i + 2, *app.map, 269.0f);
}

TEST_F(ViewDrawing, TheViewIsDrawnOverTheHelpText) {
  for (int view : {0, 1, 2}) {
    app.viewMode = view;
    Frame();
    const std::vector<DrawCall> texts = recorder->Texts();
    ASSERT_GT(texts.size(), 5u);
    EXPECT_EQ(texts[0].text, "[space] changes viewmode") << "view " << view;
    EXPECT_EQ(texts[4].text, "[F8] save") << "view " << view;
  }
}

}  // namespace
}  // namespace orbwright::views_test
