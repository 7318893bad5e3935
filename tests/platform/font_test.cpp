// Image fonts: the built-in default font's size, anti-aliased coverage in the atlas, loading a
// font file at a pixel size, and the null results of files that do not load.
#include "platform/font/font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/font/default_font_data.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;

// Rows from the top of the text line to the last row of ink, over printable ASCII.
int InkBottom(const TImageFont& font) {
  int bottom = 0;
  for (int c = 33; c < 127; ++c) {
    const FontGlyph& g = font.glyphs[c];
    if (g.height > 0) bottom = std::max(bottom, font.ascent - g.top + g.height);
  }
  return bottom;
}

int InkTop(const TImageFont& font) {
  int top = font.ascent;
  for (int c = 33; c < 127; ++c) {
    const FontGlyph& g = font.glyphs[c];
    if (g.height > 0) top = std::min(top, font.ascent - g.top);
  }
  return top;
}

class FontFile : public ::testing::Test {
 protected:
  fs::path Write(const char* name, const void* data, std::size_t size) {
    fs::path path = folder / name;
    fixtures::WriteFile(path, std::string(static_cast<const char*>(data), size));
    return path;
  }
  fixtures::TempFolder folder{"font_test"};
};

TEST(DefaultFont, IsMonospacedEightPixelsWideAndFitsTheHelpLineSpacing) {
  auto font = DefaultFont();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font, DefaultFont()) << "made once";
  for (int c = 32; c < 127; ++c) EXPECT_EQ(font->glyphs[c].advance, 8) << char(c);
  EXPECT_LE(font->lineHeight, 15);
  EXPECT_LE(InkBottom(*font) - InkTop(*font), 15) << "ink of one line within 15 rows";
  EXPECT_GE(InkTop(*font), 0) << "no ink above the line's top";
  EXPECT_FALSE(font->Smooth());
}

TEST(DefaultFont, HasAntiAliasedCoverageInOneAtlas) {
  auto font = DefaultFont();
  ASSERT_NE(font, nullptr);
  int partial = 0, full = 0;
  for (std::uint8_t value : font->atlas) {
    partial += value > 0 && value < 255;
    full += value == 255;
  }
  EXPECT_GT(partial, 100) << "edges have partial alpha";
  EXPECT_GT(full, 100);
  // Every glyph lies inside the atlas with a clear border for filtering.
  for (int c = 32; c < 256; ++c) {
    const FontGlyph& g = font->glyphs[c];
    if (g.width == 0) continue;
    EXPECT_GE(g.atlasX, 1);
    EXPECT_GE(g.atlasY, 1);
    EXPECT_LT(g.atlasX + g.width, font->atlasWidth) << c;
    EXPECT_LT(g.atlasY + g.height, font->atlasHeight) << c;
  }
  EXPECT_EQ(font->glyphs[' '].width, 0) << "space has no ink";
  EXPECT_EQ(font->glyphs[10].advance, 0) << "control characters have no glyph";
}

TEST_F(FontFile, LoadsAFontFileAtEachPixelSize) {
  auto bytes = DefaultFontData();
  fs::path path = Write("mono.ttf", bytes.data(), bytes.size());
  auto font16 = LoadImageFont(path.string(), 16, SMOOTHFONT);
  auto font22 = LoadImageFont(path.string(), 22, SMOOTHFONT);
  ASSERT_NE(font16, nullptr);
  ASSERT_NE(font22, nullptr);
  EXPECT_TRUE(font16->Smooth());
  EXPECT_EQ(font16->size, 16);
  EXPECT_EQ(font22->size, 22);
  EXPECT_GT(font22->glyphs['M'].height, font16->glyphs['M'].height);
  EXPECT_GT(font22->glyphs['M'].advance, font16->glyphs['M'].advance);
}

TEST_F(FontFile, FilesThatAreNoFontGiveNull) {
  const char text[] = "not a font at all";
  fs::path notFont = Write("text.ttf", text, sizeof text);
  fs::path empty = Write("empty.ttf", text, 0);
  auto bytes = DefaultFontData();
  fs::path cut = Write("cut.ttf", bytes.data(), 200);
  EXPECT_EQ(LoadImageFont((folder / "missing.ttf").string(), 16, SMOOTHFONT), nullptr);
  EXPECT_EQ(LoadImageFont("/fonts/consola.ttf", 16, SMOOTHFONT), nullptr);
  EXPECT_EQ(LoadImageFont(notFont.string(), 16, 0), nullptr);
  EXPECT_EQ(LoadImageFont(empty.string(), 16, 0), nullptr);
  EXPECT_EQ(LoadImageFont(cut.string(), 16, 0), nullptr);
  EXPECT_EQ(LoadImageFont(folder.path().string(), 16, 0), nullptr) << "a folder";
  fs::path good = Write("good.ttf", bytes.data(), bytes.size());
  EXPECT_EQ(LoadImageFont(good.string(), 0, 0), nullptr) << "size 0";
}

}  // namespace
