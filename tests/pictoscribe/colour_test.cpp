// The colour registry: filing and counting, listing order (ascending unsigned, as the 8-digit
// hexadecimal keys sort), Create and Clear, 64-bit counts, an image's counts summed in, and
// images registered pixel by pixel listing as the run's whole-image counts do.
#include "pictoscribe/colour.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <span>
#include <string>

#include "pictoscribe/legend.h"
#include "platform/core/text.h"
#include "platform/image/pixmap.h"
#include "support/image_fixtures.h"

namespace pictoscribe {
namespace {

using Listing = std::vector<std::pair<std::int32_t, std::int64_t>>;

Listing List(const TColorMap& map) {
  Listing out;
  for (const TColor& c : map.Values()) out.emplace_back(c.argb, c.count);
  return out;
}

class Registry : public ::testing::Test {
 protected:
  void SetUp() override { TColor::Clear(); }
  void TearDown() override { TColor::Clear(); }
};

TEST_F(Registry, ListsInAscendingUnsignedOrderWithCounts) {
  for (std::int32_t v : {-1, -16777216, 0, -16777216, 2147483647, 255}) TColor::Register(v);
  EXPECT_EQ(List(TColor::colorMap),
            (Listing{{0, 1}, {255, 1}, {2147483647, 1}, {-16777216, 2}, {-1, 1}}));
}

TEST_F(Registry, CountsRepeatsOfOneValueInOneEntry) {
  for (int i = 0; i < 1000; ++i) TColor::Register(-8355712);
  EXPECT_EQ(List(TColor::colorMap), (Listing{{-8355712, 1000}}));
}

TEST_F(Registry, ValuesDifferingOnlyInAlphaAreSeparateEntries) {
  TColor::Register(16711680);  // 00FF0000
  TColor::Register(-65536);    // FFFF0000
  EXPECT_EQ(List(TColor::colorMap), (Listing{{16711680, 1}, {-65536, 1}}));
}

TEST_F(Registry, LowestNegativeListsRightAfterHighestPositive) {
  for (std::int32_t v : {INT32_MIN, -1, INT32_MAX, 0}) TColor::Register(v);
  EXPECT_EQ(List(TColor::colorMap), (Listing{{0, 1}, {INT32_MAX, 1}, {INT32_MIN, 1}, {-1, 1}}));
}

TEST_F(Registry, OrderIsTheOrderOfTheHexKeys) {
  std::mt19937 random(7);
  std::map<std::string, std::int32_t> by_key;
  for (int i = 0; i < 20000; ++i) {
    // Mostly opaque, some of every alpha, clustered like real images.
    std::uint32_t argb = random();
    if (i % 3) argb |= 0xFF000000u;
    auto value = static_cast<std::int32_t>(argb);
    TColor::Register(value);
    by_key[Hex(value)] = value;
  }
  std::vector<std::int32_t> expected;
  for (const auto& [key, value] : by_key) expected.push_back(value);
  std::vector<std::int32_t> listed;
  for (const TColor& c : TColor::colorMap.Values()) listed.push_back(c.argb);
  EXPECT_EQ(listed, expected);
}

TEST_F(Registry, CreateReplacesAnEntryWithCountOne) {
  for (int i = 0; i < 5; ++i) TColor::Register(42);
  TColor::Register(-42);
  TColor::Create(42);
  TColor::Create(-42);
  EXPECT_EQ(List(TColor::colorMap), (Listing{{42, 1}, {-42, 1}}));
}

TEST_F(Registry, ClearEmptiesAndCountingStartsAgain) {
  TColor::Clear();
  EXPECT_TRUE(TColor::colorMap.Values().empty());
  TColor::Register(-1);
  TColor::Register(-1);
  TColor::Register(7);
  TColor::Clear();
  EXPECT_TRUE(TColor::colorMap.Empty());
  TColor::Register(-1);
  EXPECT_EQ(List(TColor::colorMap), (Listing{{-1, 1}}));
}

TEST_F(Registry, LookUpFindsOnlyFiledValues) {
  TColor::Register(-1);
  ASSERT_TRUE(TColor::colorMap.ValueForKey(0xFFFFFFFFu));
  EXPECT_EQ(TColor::colorMap.ValueForKey(0xFFFFFFFFu)->count, 1);
  EXPECT_FALSE(TColor::colorMap.ValueForKey(0xFFFFFFFEu));
  EXPECT_FALSE(TColor::colorMap.ValueForKey(0x7FFFFFFFu));
}

// Counts pass 2^31 - 1 and 2^32 without wrapping, opaque and translucent alike.
TEST_F(Registry, CountsHoldSixtyFourBits) {
  for (std::int32_t value : {-1, 0x12345678}) {
    TColor entry;
    entry.argb = value;
    entry.count = 0x7FFFFFFF;
    TColor::colorMap.Insert(entry);
    TColor::Register(value);
    EXPECT_EQ(TColor::colorMap.ValueForKey(static_cast<std::uint32_t>(value))->count, 0x80000000LL);
    entry.count = 0xFFFFFFFF;
    TColor::colorMap.Insert(entry);
    TColor::Register(value);
    TColor::Register(value);
    EXPECT_EQ(TColor::colorMap.ValueForKey(static_cast<std::uint32_t>(value))->count, 0x100000001LL);
  }
  EXPECT_EQ(List(TColor::colorMap), (Listing{{0x12345678, 0x100000001LL}, {-1, 0x100000001LL}}));
}

// Insert replaces an entry's count; a count of 0 takes the entry out, so no entry counts 0.
TEST_F(Registry, InsertSetsAndCountZeroRemoves) {
  for (std::int32_t v : {0x10000001, 0x20000002, 0x30000003}) TColor::Register(v);
  auto insert = [](std::int32_t argb, std::int64_t count) {
    TColor entry;
    entry.argb = argb;
    entry.count = count;
    TColor::colorMap.Insert(entry);
  };
  insert(0x20000002, 0);
  insert(0x40000004, 0);  // not filed: nothing to take out
  insert(0x10000001, 0x500000000);
  insert(0x05000005, 9);
  EXPECT_EQ(List(TColor::colorMap), (Listing{{0x05000005, 9}, {0x10000001, 0x500000000}, {0x30000003, 1}}));
  EXPECT_FALSE(TColor::colorMap.ValueForKey(0x20000002u));
}

// An image's counts join the registry as a whole: the registry then lists the sums; taken off
// again, the registry is as it was.
TEST_F(Registry, AnImagesCountsJoinAndLeaveAsAWhole) {
  TColor::Register(-16777216);
  TColor::Register(-16777216);
  TColor::Register(0);
  ColourCounts image{{0x80FFFFFFu, 0xFF000000u, 0xFFABCDEFu}, {2, 1, 1}};
  TColor::colorMap.AddImage(image);
  EXPECT_EQ(List(TColor::colorMap),
            (Listing{{0, 1}, {static_cast<std::int32_t>(0x80FFFFFFu), 2}, {-16777216, 3}, {-5517841, 1}}));
  TColor::Register(-5517841);
  EXPECT_EQ(TColor::colorMap.ValueForKey(0xFFABCDEFu)->count, 2);
  TColor::colorMap.RemoveImage(image);
  EXPECT_EQ(List(TColor::colorMap), (Listing{{0, 1}, {-16777216, 2}, {-5517841, 1}}));
}

// An image of `width` x `height` pixels drawn from a few hundred values of every alpha, in runs,
// as a PNG with alpha; different seeds share some of the values.
std::string PaletteImage(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<fixtures::Argb> palette(300);
  for (std::size_t i = 0; i < palette.size(); ++i) {
    std::uint32_t alpha = i % 4 == 0 ? 0xFFu : i % 4 == 1 ? 0u : random() & 0xFFu;
    palette[i] = alpha << 24 | (static_cast<std::uint32_t>(i) * 0x9E3779B1u >> 8);
  }
  std::vector<fixtures::Argb> pixels;
  const auto size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  while (pixels.size() < size) {
    pixels.insert(pixels.end(), std::min<std::size_t>(size - pixels.size(), 1 + random() % 30),
                  palette[random() % palette.size()]);
  }
  return fixtures::EncodePngArgb(width, height, pixels, true);
}

std::unique_ptr<PixmapReader> Open(const std::string& png) {
  auto bytes = std::span(reinterpret_cast<const unsigned char*>(png.data()), png.size());
  auto reader = OpenPixmapInMemory(bytes);
  EXPECT_TRUE(reader);
  return reader ? std::move(reader).value() : nullptr;
}

std::string Legend(const ColourCounts& counts) {
  LegendText text;
  text.Build(counts);
  return std::string(text.ConsoleLines());
}

// Each image registered pixel by pixel with Register, and the run's way: counted whole by the
// counting engine and joined to its registry with Replace, then AddImage. After every image both
// registries give the same legend. The second image is large enough to be counted while it
// decodes.
TEST_F(Registry, PixelByPixelListsAsTheRunsWholeImageCounts) {
  const std::string images[] = {PaletteImage(300, 200, 1),
                                PaletteImage(1024, sizes::kAlongsidePixels / 1024, 2)};
  TColorMap run;
  for (const std::string& png : images) {
    auto pixel_reader = Open(png);
    ASSERT_TRUE(pixel_reader);
    std::vector<std::uint32_t> row(static_cast<std::size_t>(pixel_reader->Width()));
    for (int y = 0; y < pixel_reader->Height(); ++y) {
      ASSERT_TRUE(pixel_reader->ReadRows(row.data(), 1));
      for (std::uint32_t argb : row) TColor::Register(static_cast<std::int32_t>(argb));
    }

    auto image_reader = Open(png);
    ASSERT_TRUE(image_reader);
    ColourCounts image;
    ASSERT_TRUE(DecodeAndCount(*image_reader, [](const std::uint32_t*, int) {}, image));
    if (run.Empty()) {
      run.Replace(std::move(image));
    } else {
      run.AddImage(image);
    }
    EXPECT_GT(run.Size(), 100u);
    EXPECT_EQ(Legend(run.Counts()), Legend(TColor::colorMap.Counts()));
  }
}

}  // namespace
}  // namespace pictoscribe
