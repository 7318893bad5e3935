// Counting an image's values by sorting them, whole or block by block as it decodes, and summing
// sorted lists, checked against a plain reference (a sorted copy) on images of every kind: runs
// of few colours (sorted as runs), photo-like and random values (sorted pixel by pixel), large
// enough to be counted in parts, and counts past 32 bits; and adding a list into another in place.
#include "pictoscribe/counting/blockwise_count.h"
#include "pictoscribe/counting/colour_counts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace pictoscribe {
namespace {

using Listing = std::vector<std::pair<std::uint32_t, std::uint64_t>>;

Listing List(const ColourCounts& counts) {
  EXPECT_EQ(counts.values.size(), counts.counts.size());
  Listing out;
  for (std::size_t i = 0; i < counts.size(); ++i) out.emplace_back(counts.values[i], counts.counts[i]);
  return out;
}

ColourCounts Count(const std::vector<std::uint32_t>& pixels) {
  return CountColours(BulkVector<std::uint32_t>(pixels.begin(), pixels.end()));
}

// The reference: every value with how often it occurs, found by std::sort.
Listing List(std::vector<std::uint32_t> pixels) {
  std::sort(pixels.begin(), pixels.end());
  Listing out;
  for (std::uint32_t p : pixels) {
    if (out.empty() || out.back().first != p) out.emplace_back(p, 0);
    ++out.back().second;
  }
  return out;
}

// Pixels of the kinds images hold, `n` of them, from a fixed seed.
std::vector<std::uint32_t> Sprite(std::size_t n) {
  // Long runs of a few colours in four alpha levels, transparent black between them.
  std::mt19937 random(1);
  std::vector<std::uint32_t> pixels;
  while (pixels.size() < n) {
    std::uint32_t colour = random() % 5 == 0 ? 0u : (0x40u << (random() % 4 * 2)) << 24 | (random() % 48) * 0x050301u;
    pixels.insert(pixels.end(), std::min<std::size_t>(n - pixels.size(), 1 + random() % 40), colour);
  }
  return pixels;
}

std::vector<std::uint32_t> Photo(std::size_t n, bool translucent) {
  // Neighbours differ a little; nearly every value repeats somewhere, few of them side by side.
  std::mt19937 random(2);
  std::vector<std::uint32_t> pixels(n);
  int channel[4] = {128, 100, 160, 120};
  for (std::uint32_t& p : pixels) {
    for (int& c : channel) c = std::clamp(c + static_cast<int>(random() % 9) - 4, 0, 254);
    std::uint32_t alpha = translucent ? static_cast<std::uint32_t>(channel[3]) : 0xFFu;
    p = alpha << 24 | static_cast<std::uint32_t>(channel[0] << 16 | channel[1] << 8 | channel[2]);
  }
  return pixels;
}

std::vector<std::uint32_t> Random(std::size_t n) {
  std::mt19937 random(3);
  std::vector<std::uint32_t> pixels(n);
  for (std::uint32_t& p : pixels) p = random();
  pixels[0] = 0u;  // the lowest and highest values sort to the ends
  pixels[n / 2] = 0xFFFFFFFFu;
  return pixels;
}

TEST(CountColours, EqualsAPlainReferenceOnEveryKindOfImage) {
  struct Case {
    const char* name;
    std::vector<std::uint32_t> pixels;
  };
  const std::size_t parts = std::size_t{3} << 20;  // large enough to be counted in parts
  std::vector<Case> cases = {
      {"no pixels", {}},
      {"one pixel", {0xFF808080u}},
      {"one colour", std::vector<std::uint32_t>(5000, 0x12345678u)},
      {"two values alternating", {1u, 2u, 1u, 2u, 1u, 2u, 1u, 2u}},
      {"sprite", Sprite(256 * 256)},
      {"opaque photo", Photo(300 * 200, false)},
      {"translucent photo", Photo(300 * 200, true)},
      {"random", Random(100000)},
      {"sprite in parts", Sprite(parts)},
      {"opaque photo in parts", Photo(parts, false)},
      {"translucent photo in parts", Photo(parts, true)},
      {"random in parts", Random(parts)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(List(Count(c.pixels)), List(c.pixels)) << c.name;
  }
}

// Runs are sorted in place of pixels when there are at most a quarter as many: both sides of
// that line count alike.
TEST(CountColours, RunsAndPixelsCountAlike) {
  for (std::size_t runs : {249u, 250u, 251u}) {
    std::vector<std::uint32_t> pixels;
    for (std::size_t r = 0; r < runs; ++r) {
      pixels.insert(pixels.end(), r < 250 ? 4 : 1, static_cast<std::uint32_t>(r * 2654435761u));
    }
    EXPECT_EQ(List(Count(pixels)), List(pixels)) << runs << " runs";
  }
}

// A large image counted block by block as it decodes: blocks of any size, the last one short;
// and one large enough for its opaque pixels to be counted in a table, the others sorted.
TEST(BlockwiseCount, EqualsAPlainReferenceOnEveryKindOfImage) {
  struct Case {
    const char* name;
    std::vector<std::uint32_t> pixels;
    std::size_t block;
  };
  const std::size_t size = (std::size_t{3} << 20) + 12345;
  std::vector<Case> cases = {
      {"sprite", Sprite(size), std::size_t{1} << 18},
      {"opaque photo", Photo(size, false), std::size_t{1} << 18},
      {"translucent photo", Photo(size, true), 100003},
      {"random", Random(size), std::size_t{1} << 20},
      {"one colour", std::vector<std::uint32_t>(size, 0xFF123456u), std::size_t{1} << 18},
      {"small, one block", Photo(5000, true), 5000},
      {"opaque and other pixels, large enough for the opaque table", [] {
         // A million opaque values, and every seventh pixel one of 4096 translucent ones.
         std::vector<std::uint32_t> pixels((std::size_t{8} << 20) + 777);
         std::uint32_t seed = 1;
         for (std::size_t i = 0; i < pixels.size(); ++i) {
           seed = seed * 1664525u + 1013904223u;
           pixels[i] = i % 7 == 0 ? (seed >> 20) * 0x10101u : 0xFF000000u | seed >> 12;
         }
         pixels[3] = 0xFF000000u;  // the lowest and highest opaque values
         pixels[5] = 0xFFFFFFFFu;
         return pixels;
       }(), std::size_t{1} << 18},
      {"opaque values past the table's 8-bit counts, at the ends of its spans", [] {
         std::vector<std::uint32_t> pixels;
         const std::pair<std::uint32_t, std::size_t> repeated[] = {
             {0xFF000000u, 65535}, {0xFF1FFFFFu, 255}, {0xFF200000u, 256}, {0xFF0FFFFFu, 511},
             {0xFF100000u, 200000}, {0xFFFFFFFFu, 131071}};
         std::uint32_t seed = 7;
         while (pixels.size() < (std::size_t{8} << 20)) {
           seed = seed * 1664525u + 1013904223u;
           pixels.push_back(0xFF000000u | seed >> 8);
           for (const auto& [value, times] : repeated) {
             if (pixels.size() % 16 == 0 && pixels.size() / 16 < times) pixels.push_back(value);
           }
         }
         for (const auto& [value, times] : repeated) {
           auto seen = static_cast<std::size_t>(std::count(pixels.begin(), pixels.end(), value));
           if (seen < times) pixels.insert(pixels.end(), times - seen, value);
         }
         return pixels;
       }(), std::size_t{1} << 18},
  };
  for (const Case& c : cases) {
    BlockwiseCount count(c.pixels.size());
    for (std::size_t at = 0; at < c.pixels.size(); at += c.block) {
      count.Add(c.pixels.data() + at, std::min(c.block, c.pixels.size() - at));
    }
    EXPECT_EQ(List(count.Finish()), List(c.pixels)) << c.name;
  }
  EXPECT_TRUE(BlockwiseCount(0).Finish().empty());
}

// The run's registry keeps the first image's list: a list of few values keeps at most twice
// their room of the pixel buffer it was sorted in (a 4096 x 4096 opaque photo's list kept all
// 64 MiB of it for 5 MB of values, and the next image's peak rose by that much).
TEST(ColourCounts, AListOfFewValuesGivesBackItsPixelBuffer) {
  const std::size_t size = (std::size_t{3} << 20) + 12345;
  std::vector<std::uint32_t> alternating(size);
  for (std::size_t i = 0; i < size; ++i) alternating[i] = i % 2 == 0 ? 0xFF808080u : 0u;
  BlockwiseCount blockwise(size);
  blockwise.Add(alternating.data(), size);
  struct Case {
    const char* name;
    ColourCounts counts;
  };
  Case cases[] = {
      {"sorted as runs", Count(Sprite(size))},
      {"sorted pixel by pixel", Count(alternating)},
      {"counted block by block", blockwise.Finish()},
  };
  for (const Case& c : cases) {
    EXPECT_LE(c.counts.values.capacity(), 2 * c.counts.size()) << c.name;
  }
}

// Adds `image` to a copy of `registry`, checks that taking it off again gives `registry` back, and
// returns the sum.
ColourCounts Added(const ColourCounts& registry, const ColourCounts& image) {
  ColourCounts sum = registry;
  AddCounts(sum, image);
  ColourCounts undone = sum;
  RemoveCounts(undone, image);
  EXPECT_EQ(List(undone), List(registry)) << "taking the image off again";
  return sum;
}

TEST(AddCounts, AddsTheCountsOfEitherListAndTakesThemOffAgain) {
  std::vector<std::uint32_t> first = Photo(50000, true);
  std::vector<std::uint32_t> second = Photo(30000, false);
  second.insert(second.end(), first.begin(), first.begin() + 20000);  // values in both lists
  std::vector<std::uint32_t> both = first;
  both.insert(both.end(), second.begin(), second.end());
  ColourCounts a = Count(first);
  ColourCounts b = Count(second);
  EXPECT_EQ(List(Added(a, b)), List(both));
  EXPECT_EQ(List(Added(ColourCounts(), b)), List(second));
  EXPECT_EQ(List(Added(a, ColourCounts())), List(first));
  EXPECT_EQ(List(Added(a, a)), List([&] {
              std::vector<std::uint32_t> twice = first;
              twice.insert(twice.end(), first.begin(), first.end());
              return twice;
            }()));
  // Values before, between and after every registry value.
  ColourCounts registry{{5u, 9u, 0x80000000u}, {1u, 2u, 3u}};
  ColourCounts image{{0u, 5u, 7u, 0x80000000u, 0xFFFFFFFFu}, {4u, 5u, 6u, 7u, 8u}};
  EXPECT_EQ(List(Added(registry, image)),
            (Listing{{0u, 4u}, {5u, 6u}, {7u, 6u}, {9u, 2u}, {0x80000000u, 10u}, {0xFFFFFFFFu, 8u}}));
}

TEST(AddCounts, CountsPassThirtyTwoBits) {
  ColourCounts a{{0x00ABCDEFu, 0xFF808080u}, {0xFFFFFFFFu, 3000000000u}};
  ColourCounts b{{0x00ABCDEFu, 0xFF808080u}, {2u, 3000000000u}};
  EXPECT_EQ(List(Added(a, b)), (Listing{{0x00ABCDEFu, 0x100000001u}, {0xFF808080u, 6000000000u}}));
}

TEST(ColourCountsLowerBound, FindsAValueOrWhereItWouldGo) {
  ColourCounts counts{{5u, 9u, 0x80000000u}, {1u, 1u, 1u}};
  EXPECT_EQ(counts.LowerBound(0u), 0u);
  EXPECT_EQ(counts.LowerBound(9u), 1u);
  EXPECT_EQ(counts.LowerBound(10u), 2u);
  EXPECT_EQ(counts.LowerBound(0xFFFFFFFFu), 3u);
}

}  // namespace
}  // namespace pictoscribe
