// LoadPixmap on fixtures of every format this program reads: exact ARGB pixels for PNG, BMP and
// TGA, libjpeg's own default decoding for JPEG, and clean failures for bad input.
#include "platform/image/pixmap.h"

#include <gtest/gtest.h>

#include <png.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "support/image_fixtures.h"

using fixtures::Argb;

namespace {

std::vector<Argb> Pixels(const TPixmap& pix) {
  std::vector<Argb> out;
  for (int y = 0; y < pix.height; ++y) {
    for (int x = 0; x < pix.width; ++x) out.push_back(pix.ReadPixel(x, y));
  }
  return out;
}

Result<std::shared_ptr<TPixmap>> Load(const std::string& bytes) {
  return LoadPixmapFromMemory(
      {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
}

std::vector<Argb> LoadPixels(const std::string& bytes, int width, int height) {
  Result<std::shared_ptr<TPixmap>> pixmap = Load(bytes);
  EXPECT_TRUE(pixmap) << pixmap.error().message;
  if (!pixmap) return {};
  EXPECT_EQ((*pixmap)->width, width);
  EXPECT_EQ((*pixmap)->height, height);
  return Pixels(**pixmap);
}

// Bytes placed so that the first byte after them is in a page that may not be read: a decoder
// reading past the end of its input crashes instead of reading whatever happens to follow.
class BytesBeforeGuardPage {
 public:
  explicit BytesBeforeGuardPage(const std::string& bytes) {
    std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    size_ = (bytes.size() + page - 1) / page * page + page;
    void* map = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) throw std::runtime_error("no memory for the guarded bytes");
    map_ = static_cast<unsigned char*>(map);
    mprotect(map_ + size_ - page, page, PROT_NONE);
    start_ = map_ + size_ - page - bytes.size();
    std::memcpy(start_, bytes.data(), bytes.size());
    bytes_ = {start_, bytes.size()};
  }
  ~BytesBeforeGuardPage() { munmap(map_, size_); }
  BytesBeforeGuardPage(const BytesBeforeGuardPage&) = delete;
  BytesBeforeGuardPage& operator=(const BytesBeforeGuardPage&) = delete;
  std::span<const unsigned char> bytes() const { return bytes_; }

 private:
  unsigned char* map_ = nullptr;
  unsigned char* start_ = nullptr;
  std::size_t size_ = 0;
  std::span<const unsigned char> bytes_;
};

// The pixels of a file whose every read is checked to stay within it.
std::vector<Argb> LoadGuardedPixels(const std::string& bytes, int width, int height) {
  BytesBeforeGuardPage guarded(bytes);
  Result<std::shared_ptr<TPixmap>> pixmap = LoadPixmapFromMemory(guarded.bytes());
  EXPECT_TRUE(pixmap) << pixmap.error().message;
  if (!pixmap) return {};
  EXPECT_EQ((*pixmap)->width, width);
  EXPECT_EQ((*pixmap)->height, height);
  return Pixels(**pixmap);
}

Argb Grey(unsigned v, unsigned a = 255) { return a << 24 | v << 16 | v << 8 | v; }
Argb Rgb(unsigned r, unsigned g, unsigned b, unsigned a = 255) { return a << 24 | r << 16 | g << 8 | b; }

// ---------------------------------------------------------------------------------------------
// PNG: every colour type and bit depth, plain and interlaced, on a 5 x 3 image (odd sizes reach
// the edges of the interlace passes).

struct PngCase {
  const char* name;
  int color_type;
  int depth;
};

class PngDecoding : public ::testing::TestWithParam<std::tuple<PngCase, bool>> {};

TEST_P(PngDecoding, GivesExactArgbPixels) {
  auto [c, interlaced] = GetParam();
  fixtures::PngFixture image;
  image.width = 5;
  image.height = 3;
  image.color_type = c.color_type;
  image.bit_depth = c.depth;
  image.interlaced = interlaced;
  const unsigned top = (1u << c.depth) - 1;
  // Scales a sample to 8 bits as the decoder must: expanded below 8 bits, high byte at 16.
  auto to8 = [&](unsigned v) { return c.depth == 16 ? v >> 8 : c.depth == 8 ? v : v * 255 / top; };
  std::vector<Argb> expected;
  if (c.color_type == PNG_COLOR_TYPE_PALETTE) {
    for (unsigned i = 0; i <= top && i < 256; ++i) {
      image.palette.push_back({static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(255 - i),
                              static_cast<std::uint8_t>(i * 3 + 1)});
    }
  }
  for (int i = 0; i < image.width * image.height; ++i) {
    unsigned s[4];
    for (unsigned k = 0; k < 4; ++k) s[k] = (static_cast<unsigned>(i) * 2654435761u >> (k * 5 + 3)) & top;
    switch (c.color_type) {
      case PNG_COLOR_TYPE_GRAY:
        image.samples.insert(image.samples.end(), {static_cast<std::uint16_t>(s[0])});
        expected.push_back(Grey(to8(s[0])));
        break;
      case PNG_COLOR_TYPE_GRAY_ALPHA:
        image.samples.insert(image.samples.end(), {static_cast<std::uint16_t>(s[0]), static_cast<std::uint16_t>(s[1])});
        expected.push_back(Grey(to8(s[0]), to8(s[1])));
        break;
      case PNG_COLOR_TYPE_RGB:
        for (int k = 0; k < 3; ++k) image.samples.push_back(static_cast<std::uint16_t>(s[k]));
        expected.push_back(Rgb(to8(s[0]), to8(s[1]), to8(s[2])));
        break;
      case PNG_COLOR_TYPE_RGB_ALPHA:
        for (int k = 0; k < 4; ++k) image.samples.push_back(static_cast<std::uint16_t>(s[k]));
        expected.push_back(Rgb(to8(s[0]), to8(s[1]), to8(s[2]), to8(s[3])));
        break;
      case PNG_COLOR_TYPE_PALETTE: {
        image.samples.push_back(static_cast<std::uint16_t>(s[0]));
        const auto& p = image.palette[s[0]];
        expected.push_back(Rgb(p[0], p[1], p[2]));
        break;
      }
    }
  }
  EXPECT_EQ(LoadPixels(fixtures::EncodePng(image), 5, 3), expected);
}

INSTANTIATE_TEST_SUITE_P(
    EveryColourTypeAndDepth, PngDecoding,
    ::testing::Combine(::testing::Values(PngCase{"grey1", PNG_COLOR_TYPE_GRAY, 1},
                                         PngCase{"grey2", PNG_COLOR_TYPE_GRAY, 2},
                                         PngCase{"grey4", PNG_COLOR_TYPE_GRAY, 4},
                                         PngCase{"grey8", PNG_COLOR_TYPE_GRAY, 8},
                                         PngCase{"grey16", PNG_COLOR_TYPE_GRAY, 16},
                                         PngCase{"rgb8", PNG_COLOR_TYPE_RGB, 8},
                                         PngCase{"rgb16", PNG_COLOR_TYPE_RGB, 16},
                                         PngCase{"palette1", PNG_COLOR_TYPE_PALETTE, 1},
                                         PngCase{"palette2", PNG_COLOR_TYPE_PALETTE, 2},
                                         PngCase{"palette4", PNG_COLOR_TYPE_PALETTE, 4},
                                         PngCase{"palette8", PNG_COLOR_TYPE_PALETTE, 8},
                                         PngCase{"greyalpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
                                         PngCase{"greyalpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16},
                                         PngCase{"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8},
                                         PngCase{"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16}),
                       ::testing::Bool()),
    [](const auto& test) {
      return std::string(std::get<0>(test.param).name) + (std::get<1>(test.param) ? "_interlaced" : "");
    });

TEST(PngTransparency, TrnsBecomesAlpha) {
  // Palette: per-index alphas, indices past the table opaque.
  fixtures::PngFixture palette;
  palette.width = 3;
  palette.color_type = PNG_COLOR_TYPE_PALETTE;
  palette.palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
  palette.trns = {0, 128};
  palette.samples = {0, 1, 2};
  EXPECT_EQ(LoadPixels(fixtures::EncodePng(palette), 3, 1),
            (std::vector<Argb>{Rgb(10, 20, 30, 0), Rgb(40, 50, 60, 128), Rgb(70, 80, 90)}));

  // Grey key: only the exact grey is transparent.
  fixtures::PngFixture grey;
  grey.width = 2;
  grey.color_type = PNG_COLOR_TYPE_GRAY;
  grey.trns = {0, 7};
  grey.samples = {7, 8};
  EXPECT_EQ(LoadPixels(fixtures::EncodePng(grey), 2, 1), (std::vector<Argb>{Grey(7, 0), Grey(8)}));

  // A 16-bit RGB key is matched on all 16 bits, before the channels lose their low byte.
  fixtures::PngFixture rgb16;
  rgb16.width = 2;
  rgb16.color_type = PNG_COLOR_TYPE_RGB;
  rgb16.bit_depth = 16;
  rgb16.trns = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
  rgb16.samples = {0x1234, 0x5678, 0x9ABC, 0x1235, 0x5678, 0x9ABC};
  EXPECT_EQ(LoadPixels(fixtures::EncodePng(rgb16), 2, 1),
            (std::vector<Argb>{Rgb(0x12, 0x56, 0x9A, 0), Rgb(0x12, 0x56, 0x9A)}));
}

TEST(PngGamma, IsNotApplied) {
  fixtures::PngFixture image;
  image.width = 2;
  image.color_type = PNG_COLOR_TYPE_RGB;
  image.gamma = 1.0;
  image.samples = {128, 128, 128, 200, 100, 50};
  EXPECT_EQ(LoadPixels(fixtures::EncodePng(image), 2, 1),
            (std::vector<Argb>{0xFF808080u, Rgb(200, 100, 50)}));
}

TEST(PixmapReaderRows, GivesTheSameRowsAsTheWholeImage) {
  std::vector<Argb> pixels;
  for (unsigned i = 0; i < 7 * 9; ++i) pixels.push_back(0xFF000000u | (i * 0x3F1D7u));
  for (bool interlaced : {false, true}) {
    fixtures::PngFixture image;
    image.width = 7;
    image.height = 9;
    image.interlaced = interlaced;
    for (Argb p : pixels) {
      for (int shift : {16, 8, 0}) image.samples.push_back((p >> shift) & 0xFF);
    }
    std::string bytes = fixtures::EncodePng(image);
    Result<std::unique_ptr<PixmapReader>> opened =
        OpenPixmapInMemory({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
    ASSERT_TRUE(opened) << opened.error().message;
    PixmapReader& reader = **opened;
    std::vector<Argb> got(pixels.size());
    for (int y = 0; y < 9; y += 4) {
      int rows = std::min(4, 9 - y);
      Result<void> read = reader.ReadRows(got.data() + y * 7, rows);
      ASSERT_TRUE(read) << read.error().message;
    }
    EXPECT_EQ(got, pixels) << (interlaced ? "interlaced" : "plain");
    EXPECT_FALSE(reader.ReadRows(got.data(), 1)) << "no rows past the last one";
  }
}

// ---------------------------------------------------------------------------------------------
// JPEG: what libjpeg itself gives at its defaults, for baseline and progressive, grey and colour.

TEST(JpegDecoding, MatchesLibjpegDefaults) {
  const int w = 19, h = 13;  // not a whole number of blocks
  for (int components : {1, 3}) {
    for (bool progressive : {false, true}) {
      std::vector<std::uint8_t> samples;
      for (int i = 0; i < w * h * components; ++i) samples.push_back(static_cast<std::uint8_t>(i * 37 % 251));
      std::string jpeg = fixtures::EncodeJpeg(w, h, components, samples, 85, progressive);
      int rw = 0, rh = 0;
      std::vector<Argb> reference = fixtures::ReferenceJpegDecode(jpeg, &rw, &rh);
      EXPECT_EQ(LoadPixels(jpeg, w, h), reference)
          << components << " components, " << (progressive ? "progressive" : "baseline");
    }
  }
}

TEST(JpegDecoding, ArithmeticCodedMatchesLibjpegDefaults) {
  const int w = 37, h = 29;
  for (int components : {1, 3}) {
    for (bool progressive : {false, true}) {
      std::vector<std::uint8_t> samples;
      for (int i = 0; i < w * h * components; ++i) {
        // The lower half flat: the encoder leaves out the zero bytes that end such a scan.
        samples.push_back(i < w * (h / 2) * components ? static_cast<std::uint8_t>(i * 37 % 251) : 200);
      }
      std::string jpeg = fixtures::EncodeJpeg(w, h, components, samples, 85, progressive, true);
      int rw = 0, rh = 0;
      std::vector<Argb> reference = fixtures::ReferenceJpegDecode(jpeg, &rw, &rh);
      EXPECT_EQ(LoadPixels(jpeg, w, h), reference)
          << components << " components, " << (progressive ? "progressive" : "sequential");
    }
  }
}

// CMYK and YCCK files as Adobe writes them, values stored inverted: the reference takes libjpeg's
// CMYK, un-inverts it and mixes each channel as (255 - k) - c * (255 - k) / 255, rounded.
std::vector<Argb> ReferenceCmykDecode(const std::string& jpeg) {
  std::vector<std::uint8_t> stored = fixtures::DecodeJpegToCmyk(jpeg);
  std::vector<Argb> pixels;
  for (std::size_t i = 0; i < stored.size(); i += 4) {
    int k = 255 - stored[i + 3];
    Argb argb = 0xFF000000u;
    for (int channel = 0; channel < 3; ++channel) {
      int ink = 255 - stored[i + static_cast<std::size_t>(channel)];
      int value = (255 - k) - (ink * (255 - k) + 127) / 255;
      argb |= static_cast<Argb>(value) << (16 - 8 * channel);
    }
    pixels.push_back(argb);
  }
  return pixels;
}

TEST(JpegDecoding, CmykAndYcckMatchTheirInvertedInks) {
  const int w = 19, h = 13;
  std::vector<std::uint8_t> samples;
  for (int i = 0; i < w * h * 4; ++i) samples.push_back(static_cast<std::uint8_t>(i * 53 % 256));
  for (bool ycck : {false, true}) {
    std::string jpeg = fixtures::EncodeCmykJpeg(w, h, samples, ycck);
    std::vector<Argb> pixels = LoadPixels(jpeg, w, h);
    EXPECT_EQ(pixels, ReferenceCmykDecode(jpeg)) << (ycck ? "YCCK" : "CMYK");
  }
  // Stored 255 everywhere is no ink at all: white. Stored 0 for black alone is black.
  std::vector<std::uint8_t> paper(16 * 16 * 4, 255);
  EXPECT_EQ(LoadPixels(fixtures::EncodeCmykJpeg(16, 16, paper, false), 16, 16),
            std::vector<Argb>(256, 0xFFFFFFFFu));
  std::vector<std::uint8_t> black = paper;
  for (std::size_t i = 3; i < black.size(); i += 4) black[i] = 0;
  EXPECT_EQ(LoadPixels(fixtures::EncodeCmykJpeg(16, 16, black, true), 16, 16),
            std::vector<Argb>(256, 0xFF000000u));
}

TEST(JpegDecoding, FlatMidGreyStaysExact) {
  std::vector<std::uint8_t> samples(16 * 16 * 3, 128);
  std::vector<Argb> pixels = LoadPixels(fixtures::EncodeJpeg(16, 16, 3, samples, 100, false), 16, 16);
  EXPECT_EQ(pixels, std::vector<Argb>(256, 0xFF808080u));
}

// ---------------------------------------------------------------------------------------------
// BMP: bit depths, bit fields, OS/2, V4 and V5 headers, and pixel data that does not follow the
// header directly.

struct BmpCase {
  const char* name;
  fixtures::BmpFixture image;
  std::vector<Argb> expected;  // top row first
};

std::vector<BmpCase> BmpCases() {
  std::vector<BmpCase> cases;
  // 3 x 2, bottom-up: the file's first row is the image's bottom row.
  fixtures::BmpFixture rgb24;
  rgb24.width = 3;
  rgb24.height = 2;
  rgb24.rows = {{0, 0, 0, 0, 0, 0, 255, 255, 255}, {255, 255, 255, 128, 128, 128, 0, 0, 0}};
  cases.push_back({"rgb24_bottom_up", rgb24,
                   {0xFFFFFFFFu, 0xFF808080u, 0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFFFFFFFFu}});

  fixtures::BmpFixture top_down = rgb24;
  top_down.height = -2;
  cases.push_back({"rgb24_top_down", top_down,
                   {0xFF000000u, 0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF808080u, 0xFF000000u}});

  fixtures::BmpFixture os2 = rgb24;
  os2.header_size = 12;
  cases.push_back({"os2_rgb24", os2,
                   {0xFFFFFFFFu, 0xFF808080u, 0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFFFFFFFFu}});

  // 32 bits without masks: alpha bytes all 0 mean no alpha.
  fixtures::BmpFixture plain32;
  plain32.width = 2;
  plain32.bits = 32;
  plain32.rows = {{1, 2, 3, 0, 4, 5, 6, 0}};
  cases.push_back({"rgb32_no_alpha", plain32, {Rgb(3, 2, 1), Rgb(6, 5, 4)}});

  // As a common paint program writes them: V5 header, bit fields with alpha, 12 bytes of masks
  // again between the header and the pixels.
  fixtures::BmpFixture v5;
  v5.header_size = 124;
  v5.width = 2;
  v5.bits = 32;
  v5.compression = 3;
  v5.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
  v5.gap = 12;
  v5.rows = {{1, 2, 3, 0x80, 4, 5, 6, 0xFF}};
  cases.push_back({"v5_bitfields_alpha_after_gap", v5, {Rgb(3, 2, 1, 0x80), Rgb(6, 5, 4)}});

  fixtures::BmpFixture v4 = v5;
  v4.header_size = 108;
  v4.gap = 0;
  cases.push_back({"v4_bitfields_alpha", v4, {Rgb(3, 2, 1, 0x80), Rgb(6, 5, 4)}});

  // 16 bits: 5-6-5 bit fields after a 40-byte header, and the 5-5-5 default.
  fixtures::BmpFixture rgb565;
  rgb565.width = 3;
  rgb565.bits = 16;
  rgb565.compression = 3;
  rgb565.masks = {0xF800, 0x07E0, 0x001F, 0};
  rgb565.rows = {{0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00}};
  cases.push_back({"rgb565_bitfields", rgb565, {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255)}});

  fixtures::BmpFixture rgb555;
  rgb555.width = 2;
  rgb555.bits = 16;
  rgb555.rows = {{0xFF, 0x7F, 0x00, 0x00}};
  cases.push_back({"rgb555_default", rgb555, {0xFFFFFFFFu, 0xFF000000u}});

  // Palettes at 8, 4 and 1 bits; one with a gap before the pixels, one OS/2 (3-byte entries).
  fixtures::BmpFixture p8;
  p8.width = 3;
  p8.bits = 8;
  p8.palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
  p8.rows = {{2, 0, 1}};
  std::vector<Argb> p8_expected = {Rgb(70, 80, 90), Rgb(10, 20, 30), Rgb(40, 50, 60)};
  cases.push_back({"palette8", p8, p8_expected});
  fixtures::BmpFixture p8_gap = p8;
  p8_gap.gap = 20;
  cases.push_back({"palette8_gap", p8_gap, p8_expected});
  fixtures::BmpFixture p8_os2 = p8;
  p8_os2.header_size = 12;
  p8_os2.palette.resize(256, {1, 1, 1});
  p8_os2.palette[255] = {200, 201, 202};
  p8_os2.rows = {{2, 0, 255}};
  cases.push_back({"os2_palette8", p8_os2, {Rgb(70, 80, 90), Rgb(10, 20, 30), Rgb(200, 201, 202)}});
  // Colours used 0 means 2^bits colours, but writers that store fewer say so only by where the
  // pixels start: the pixel bytes must not be read as the rest of the palette.
  fixtures::BmpFixture p8_short = p8;
  p8_short.colours_used = 0;
  cases.push_back({"palette8_short_colours_used_0", p8_short, p8_expected});

  fixtures::BmpFixture p4;
  p4.width = 3;
  p4.bits = 4;
  p4.palette = {{0, 0, 0}, {255, 255, 255}, {128, 128, 128}};
  p4.rows = {{0x21, 0x00}};
  cases.push_back({"palette4", p4, {0xFF808080u, 0xFFFFFFFFu, 0xFF000000u}});

  fixtures::BmpFixture p1;
  p1.width = 10;
  p1.bits = 1;
  p1.palette = {{0, 0, 0}, {255, 255, 255}};
  p1.rows = {{0xA5, 0xC0}};
  std::vector<Argb> p1_expected;
  for (int bit : {1, 0, 1, 0, 0, 1, 0, 1, 1, 1}) p1_expected.push_back(bit ? 0xFFFFFFFFu : 0xFF000000u);
  cases.push_back({"palette1", p1, p1_expected});
  // More colours than the depth can index: the ones past 2^bits are never used.
  fixtures::BmpFixture p1_more = p1;
  p1_more.palette = {{0, 0, 0}, {255, 255, 255}, {1, 2, 3}, {4, 5, 6}};
  cases.push_back({"palette1_more_colours_than_indexable", p1_more, p1_expected});
  // Indices past the palette are black, never whatever memory held.
  fixtures::BmpFixture p4_past = p4;
  p4_past.rows = {{0x3F, 0x10}};
  cases.push_back({"palette4_index_past_palette", p4_past,
                   {0xFF000000u, 0xFF000000u, 0xFFFFFFFFu}});
  fixtures::BmpFixture p4_short = p4;
  p4_short.colours_used = 0;
  p4_short.gap = 4;  // room for one more colour, which the palette then holds: 0x55 bytes
  p4_short.rows = {{0x21, 0x30}};
  cases.push_back({"palette4_short_colours_used_0", p4_short,
                   {0xFF808080u, 0xFFFFFFFFu, Rgb(0x55, 0x55, 0x55)}});
  return cases;
}

TEST(BmpDecoding, EveryKindGivesExactPixels) {
  for (const BmpCase& c : BmpCases()) {
    int height = c.image.height < 0 ? -c.image.height : c.image.height;
    EXPECT_EQ(LoadGuardedPixels(fixtures::EncodeBmp(c.image), c.image.width, height), c.expected)
        << c.name;
  }
}

// Run-length BMPs, with every escape: end of line (0, 0), end of bitmap (0, 1), delta (0, 2, dx,
// dy) and absolute runs with and without their padding byte. Pixels that a line end, a delta or
// the end of the bitmap pass over take palette colour 0.

struct RunLengthCase {
  const char* name;
  fixtures::BmpFixture image;
  std::vector<Argb> expected;  // top row first
};

std::vector<RunLengthCase> RunLengthCases() {
  const std::vector<std::array<std::uint8_t, 3>> palette = {
      {0, 0, 0}, {10, 20, 30}, {40, 50, 60}, {70, 80, 90},
      {100, 110, 120}, {130, 140, 150}, {160, 170, 180}, {190, 200, 210}};
  auto colour = [&](int i) {
    const auto& c = palette[static_cast<std::size_t>(i)];
    return Rgb(c[0], c[1], c[2]);
  };
  std::vector<RunLengthCase> cases;

  // 6 x 4, rows from the bottom up.
  fixtures::BmpFixture rle8;
  rle8.width = 6;
  rle8.height = 4;
  rle8.bits = 8;
  rle8.compression = 1;
  rle8.palette = palette;
  rle8.run_length = {
      3, 1,              // bottom row: three of colour 1,
      0, 3, 2, 3, 2, 0,  // three given one by one (absolute, 3 to 255), padded to an even count,
      0, 0,              // end of line
      0, 2, 2, 1,        // delta: 2 right, 1 up: the second row from the bottom passed over
      4, 3,              // four of colour 3 from column 2 of the second row from the top
      0, 0,              // end of line
      0, 4, 1, 2, 3, 1,  // top row: four given one by one, an even count without padding
      0, 1};             // end of bitmap: the top row's last two pixels passed over
  std::vector<Argb> rle8_expected = {
      colour(1), colour(2), colour(3), colour(1), colour(0), colour(0),
      colour(0), colour(0), colour(3), colour(3), colour(3), colour(3),
      colour(0), colour(0), colour(0), colour(0), colour(0), colour(0),
      colour(1), colour(1), colour(1), colour(2), colour(3), colour(2)};
  cases.push_back({"rle8_every_escape", rle8, rle8_expected});

  // The palette shorter than 256 colours with colours used 0, as plain files have it.
  fixtures::BmpFixture rle8_short = rle8;
  rle8_short.colours_used = 0;
  cases.push_back({"rle8_short_palette_colours_used_0", rle8_short, rle8_expected});

  // 8 x 2: two colours a byte; a run alternates between the two.
  fixtures::BmpFixture rle4;
  rle4.width = 8;
  rle4.height = 2;
  rle4.bits = 4;
  rle4.compression = 2;
  rle4.palette = palette;
  rle4.run_length = {
      3, 0x12,                    // bottom row: three alternating 1, 2, 1,
      0, 5, 0x34, 0x56, 0x70, 0,  // five given (3 to 7): three bytes of data, padded to four
      0, 0,                       // end of line
      0, 3, 0x56, 0x70,           // top row: three given (5, 6, 7) in two bytes, no padding
      0, 2, 2, 0,                 // delta: 2 right on the same row
      2, 0x11,                    // two of colour 1
      0, 1};                      // end of bitmap: the last pixel passed over
  cases.push_back({"rle4_every_escape", rle4,
                   {colour(5), colour(6), colour(7), colour(0),
                    colour(0), colour(1), colour(1), colour(0),
                    colour(1), colour(2), colour(1), colour(3),
                    colour(4), colour(5), colour(6), colour(7)}});
  return cases;
}

TEST(BmpDecoding, RunLengthFilesGiveExactPixels) {
  for (const RunLengthCase& c : RunLengthCases()) {
    EXPECT_EQ(LoadGuardedPixels(fixtures::EncodeBmp(c.image), c.image.width, c.image.height),
              c.expected)
        << c.name;
  }
}

// ---------------------------------------------------------------------------------------------
// TGA: true colour, grey, colour-mapped, plain and run-length encoded.

TEST(TgaDecoding, EveryKindGivesExactPixels) {
  using Bytes = std::vector<std::uint8_t>;
  // 3 x 2 true colour, stored as B, G, R (and A).
  std::vector<Bytes> bgr = {{255, 255, 255}, {128, 128, 128}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}};
  std::vector<Argb> image = {0xFFFFFFFFu, 0xFF808080u, 0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFFFFFFFFu};
  struct Case {
    const char* name;
    fixtures::TgaFixture image;
    std::vector<Argb> expected;
  };
  std::vector<Case> cases;
  cases.push_back({"rgb24_top_down", {2, 3, 2, 24, true, 24, {}, bgr}, image});
  cases.push_back({"rgb24_bottom_up", {2, 3, 2, 24, false, 24, {}, bgr}, image});
  cases.push_back({"rgb24_rle", {10, 3, 2, 24, true, 24, {}, bgr}, image});
  cases.push_back({"rgba32",
                   {2, 2, 1, 32, true, 24, {}, {{3, 2, 1, 0x40}, {6, 5, 4, 0xFF}}},
                   {Rgb(1, 2, 3, 0x40), Rgb(4, 5, 6)}});
  cases.push_back({"grey8", {3, 3, 1, 8, true, 24, {}, {{0}, {128}, {255}}},
                   {0xFF000000u, 0xFF808080u, 0xFFFFFFFFu}});
  cases.push_back({"grey8_rle", {11, 4, 1, 8, false, 24, {}, {{9}, {9}, {9}, {200}}},
                   {Grey(9), Grey(9), Grey(9), Grey(200)}});
  cases.push_back({"rgb16", {2, 2, 1, 16, true, 24, {}, {{0xFF, 0x7F}, {0x00, 0x00}}},
                   {0xFFFFFFFFu, 0xFF000000u}});
  std::vector<Bytes> map = {{30, 20, 10}, {60, 50, 40}, {128, 128, 128}};
  cases.push_back({"mapped8", {1, 3, 1, 8, true, 24, map, {{2}, {0}, {1}}},
                   {0xFF808080u, Rgb(10, 20, 30), Rgb(40, 50, 60)}});
  cases.push_back({"mapped8_rle", {9, 4, 1, 8, true, 24, map, {{1}, {1}, {1}, {2}}},
                   {Rgb(40, 50, 60), Rgb(40, 50, 60), Rgb(40, 50, 60), 0xFF808080u}});
  for (const Case& c : cases) {
    EXPECT_EQ(LoadPixels(fixtures::EncodeTga(c.image), c.image.width, c.image.height), c.expected)
        << c.name;
  }
}

}  // namespace
