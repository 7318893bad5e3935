// Image fonts: the built-in default font's size, anti-aliased coverage in the atlas, loading a
// font file at a pixel size, the null results of files that do not load and the reasons, and the
// limits that hold against hostile files: a FIFO, glyphs too large for the atlas.
#include "platform/font/font.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/font/default_font_data.h"
#include "support/files.h"
#include "support/font_fixtures.h"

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

TEST_F(FontFile, SaysWhyAFontDoesNotLoad) {
  const char text[] = "not a font at all";
  fs::path notFont = Write("text.ttf", text, sizeof text);
  auto missing = LoadImageFontResult((folder / "missing.ttf").string(), 16, 0);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, ErrorKind::NotFound);
  EXPECT_EQ(missing.error().message,
            (folder / "missing.ttf").string() + ": No such file or directory");
  auto notAFont = LoadImageFontResult(notFont.string(), 16, 0);
  ASSERT_FALSE(notAFont);
  // FreeType's own reason follows, whichever of its drivers gave up last.
  EXPECT_TRUE(notAFont.error().message.starts_with(notFont.string() + ": not a font: "))
      << notAFont.error().message;
  auto aFolder = LoadImageFontResult(folder.path().string(), 16, 0);
  ASSERT_FALSE(aFolder);
  EXPECT_EQ(aFolder.error().kind, ErrorKind::NotAFile);
  auto bytes = DefaultFontData();
  fs::path good = Write("good.ttf", bytes.data(), bytes.size());
  auto sizeZero = LoadImageFontResult(good.string(), 0, 0);
  ASSERT_FALSE(sizeZero);
  EXPECT_EQ(sizeZero.error().message, "pixel size 0 is not above 0");
  auto loaded = LoadImageFontResult(good.string(), 16, SMOOTHFONT);
  ASSERT_TRUE(loaded) << loaded.error().message;
  EXPECT_EQ((*loaded)->size, 16);
}

// Runs `load` in a child process that must end within the deadline: a load that blocks fails the
// test instead of hanging it. The child's exit code: 0 when `load` returned true.
void ExpectReturnsInTime(bool (*load)(const std::string&), const std::string& path,
                         std::chrono::milliseconds deadline) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(load(path) ? 0 : 1);
  const auto end = std::chrono::steady_clock::now() + deadline;
  int status = 0;
  pid_t ended = 0;
  while ((ended = waitpid(child, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < end) {
    usleep(10000);
  }
  if (ended == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "loading " << path << " still blocks after " << deadline.count() << " ms";
  }
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the load gave the wrong result";
}

// A FIFO where the font should be is never opened for reading, which would wait for a writer for
// good: it is refused at once, as a file that is no font.
TEST_F(FontFile, AFifoIsRefusedWithoutWaitingForAWriter) {
  fs::path fifo = folder / "consola.ttf";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
  ExpectReturnsInTime(
      [](const std::string& path) {
        auto loaded = LoadImageFontResult(path, 16, SMOOTHFONT);
        return !loaded && loaded.error().kind == ErrorKind::NotAFile &&
               loaded.error().message == path + ": is a FIFO, not a regular file" &&
               LoadImageFont(path, 22, SMOOTHFONT) == nullptr;
      },
      fifo.string(), std::chrono::milliseconds(5000));
}

// Glyphs over the limit are refused before they are rendered, and the font does not load (when
// every glyph was rendered, this font took 15 s and 6 GB; bench/orbwright_font_bench measures
// what it costs now).
TEST_F(FontFile, GlyphsTooLargeForTheLimitAreRefused) {
  // The built-in font's file is DejaVu Sans Mono, byte for byte the system's
  // /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf.
  auto bytes = DefaultFontData();
  const std::string huge =
      fixtures::HugeGlyphFont({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  ASSERT_FALSE(huge.empty());
  fs::path path = Write("consola.ttf", huge.data(), huge.size());
  for (int size : {16, 22}) {
    auto loaded = LoadImageFontResult(path.string(), size, SMOOTHFONT);
    ASSERT_FALSE(loaded) << "loaded at " << size;
    EXPECT_EQ(loaded.error().kind, ErrorKind::TooLarge);
    EXPECT_NE(loaded.error().message.find("over the limit of 128 by 128"), std::string::npos)
        << loaded.error().message;
    EXPECT_EQ(LoadImageFont(path.string(), size, SMOOTHFONT), nullptr);
    const auto* data = reinterpret_cast<const std::uint8_t*>(huge.data());
    EXPECT_EQ(LoadImageFontFromMemory({data, huge.size()}, size, SMOOTHFONT), nullptr);
  }
}

// The limits as they hold for a sound font: at 100 pixels every glyph of DejaVu Sans Mono is within
// 128 by 128 and the font loads into an atlas within 2048 by 2048; at 160 its glyphs are too large.
TEST_F(FontFile, ASoundFontLoadsUpToTheGlyphLimit) {
  auto bytes = DefaultFontData();
  fs::path path = Write("mono.ttf", bytes.data(), bytes.size());
  auto large = LoadImageFontResult(path.string(), 100, SMOOTHFONT);
  ASSERT_TRUE(large) << large.error().message;
  int tallest = 0;
  for (const FontGlyph& g : (*large)->glyphs) {
    EXPECT_LE(g.width, kMaxGlyphSide);
    tallest = std::max(tallest, g.height);
  }
  EXPECT_GT(tallest, 100);
  EXPECT_LE(tallest, kMaxGlyphSide);
  EXPECT_LE((*large)->atlasWidth, kMaxAtlasSide);
  EXPECT_LE((*large)->atlasHeight, kMaxAtlasSide);
  auto tooLarge = LoadImageFontResult(path.string(), 160, SMOOTHFONT);
  ASSERT_FALSE(tooLarge);
  EXPECT_EQ(tooLarge.error().kind, ErrorKind::TooLarge);
}

// A font file over the size limit is refused before FreeType reads any of it.
TEST_F(FontFile, AFontFileOverTheSizeLimitIsRefused) {
  fs::path path = folder / "big.ttf";
  auto bytes = DefaultFontData();
  fixtures::WriteFile(path,
                      std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  fs::resize_file(path, static_cast<std::uintmax_t>(kMaxFontFileBytes) + 1);  // sparse
  auto loaded = LoadImageFontResult(path.string(), 16, 0);
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error().kind, ErrorKind::TooLarge);
}

}  // namespace
