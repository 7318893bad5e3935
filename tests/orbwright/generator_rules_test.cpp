// GenerateEarthLike over many fixed seeds: the glyphs, the amount of land, the coast rule,
// the ice bands and their colours, and the distribution of the band height.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

#include "map_census.h"
#include "orbwright/map.h"
#include "platform/core/random.h"

namespace orbwright {
namespace {

using namespace map_census;

std::shared_ptr<T2DMap> EarthLike(int seed) {
  SeedRnd(seed);
  auto map = T2DMap::Create(64, 32);
  map->GenerateEarthLike();
  return map;
}

// Water shows "~", or "=" where a band has iced it. Counted over the 8 wrapped neighbours.
int WaterNeighbours(const T2DMap& map, int x, int y) {
  int wet = 0;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (dx == 0 && dy == 0) continue;
      const std::string& s = Glyph(map, (x + dx + 64) % 64, (y + dy + 32) % 32);
      wet += s == "~" || s == "=";
    }
  }
  return wet;
}

std::string At(int x, int y) { return " at " + std::to_string(x) + "," + std::to_string(y); }

// Checks one run against every rule: the first rule broken, or "" when the run keeps them all.
std::string BrokenRule(const T2DMap& map, int band) {
  if (band > 16) return "band height " + std::to_string(band);
  const int land = LandCells(map);
  if (land < 401 || land > 1228) return "land cells " + std::to_string(land);
  for (int y = 0; y < 32; ++y) {
    const bool inBand = y < band || y >= 32 - band;
    for (int x = 0; x < 64; ++x) {
      const std::string& s = Glyph(map, x, y);
      if (s != "~" && s != "=" && !IsLandGlyph(s)) return "glyph " + s + At(x, y);
      if (inBand && (s == "~" || !IsIce(map, x, y))) return "band cell " + s + At(x, y);
      if (!inBand && s == "=") return "ice outside the bands" + At(x, y);
      if (!inBand && s == "~" && !HasColour(map, x, y, 64, 64, 255)) {
        return "water colour" + At(x, y);
      }
      if (!inBand && s != "~" && !HasColour(map, x, y, 64, 255, 64)) {
        return "land colour" + At(x, y);
      }
      if (!IsLandGlyph(s)) continue;
      const int wet = WaterNeighbours(map, x, y);
      const bool coastOk = (s == "#" && wet <= 2) || (s == "+" && wet >= 3 && wet <= 5) ||
                           (s == "," && wet >= 6);
      if (!coastOk) return s + " with " + std::to_string(wet) + " water neighbours" + At(x, y);
    }
  }
  return "";
}

TEST(EarthLike, KeepsEveryRuleOverManySeeds) {
  int withoutIce = 0;
  std::set<int> bands;
  for (int seed = 1; seed <= 300; ++seed) {
    auto map = EarthLike(seed);
    const int band = BandHeight(*map);
    ASSERT_EQ(BrokenRule(*map, band), "") << "seed " << seed;
    withoutIce += band == 0;
    bands.insert(band);
  }
  // About 9 of 300 runs have no ice, where the coast rule counts "~" alone.
  EXPECT_GE(withoutIce, 2);
  EXPECT_TRUE(bands.contains(16)) << "a band of 16 rows, covering the whole map";
}

TEST(EarthLike, BandHeightIsZeroOnceIn34AndFourAndAHalfOnAverage) {
  // P(b = 0) = 1/34, P(b = 1) = (1/2 + 1 + 1/2 + ... + 1/16) / 17,
  // P(b = j) = (1/j + ... + 1/16) / 17 for j from 2 to 16; mean 4.5.
  std::array<double, 17> p{};
  for (int j = 1; j <= 16; ++j) {
    for (int k = j; k <= 16; ++k) p[static_cast<std::size_t>(j)] += 1.0 / k / 17.0;
  }
  p[0] = 1.0 / 34.0;
  p[1] += 1.0 / 34.0;

  // A narrow map: the band draws do not depend on the width, and it runs faster.
  constexpr int kRuns = 3400;
  std::array<int, 17> counts{};
  double sum = 0;
  for (int seed = 1; seed <= kRuns; ++seed) {
    SeedRnd(seed);
    auto map = T2DMap::Create(8, 32);
    map->GenerateEarthLike();
    const int band = BandHeight(*map);
    ASSERT_LE(band, 16);
    ++counts[static_cast<std::size_t>(band)];
    sum += band;
  }
  for (std::size_t j = 0; j <= 16; ++j) {
    const double expected = kRuns * p[j];
    const double sigma = std::sqrt(kRuns * p[j] * (1 - p[j]));
    EXPECT_NEAR(counts[j], expected, 5 * sigma + 1) << "band height " << j;
  }
  EXPECT_NEAR(counts[0], 100, 50);
  // The band height's standard deviation is about 3.64, so 5 sigma of the mean is 0.31.
  EXPECT_NEAR(sum / kRuns, 4.5, 0.32);
}

TEST(EarthLike, EachRunMakesNewTilesThatItsCellsShare) {
  std::set<const TTile*> previous;
  std::shared_ptr<T2DMap> previousMap;  // keeps the previous run's tiles alive to compare with
  for (int seed = 30; seed < 40; ++seed) {
    auto map = EarthLike(seed);
    const int band = BandHeight(*map);
    std::map<std::string, std::set<const TTile*>> byGlyph;
    std::set<const TTile*> bandLand;
    std::set<const TColor*> bandColours;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 64; ++x) {
        const TTile* tile = map->tiles(x, y).get();
        const bool inBand = y < band || y >= 32 - band;
        if (inBand && tile->s != "=") {
          bandLand.insert(tile);
          bandColours.insert(tile->color.get());
        } else {
          byGlyph[tile->s].insert(tile);
        }
      }
    }
    // One water, land, coast, islet and ice tile each, shared by all their cells.
    for (const auto& [glyph, tiles] : byGlyph) {
      EXPECT_EQ(tiles.size(), 1u) << glyph << " seed " << seed;
      EXPECT_FALSE(previous.contains(*tiles.begin())) << glyph << " is new in seed " << seed;
    }
    // Land in a band: a tile of its own per cell, all in the one ice colour.
    int bandLandCells = 0;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 64; ++x) {
        const bool inBand = y < band || y >= 32 - band;
        bandLandCells += inBand && map->tiles(x, y)->s != "=";
      }
    }
    EXPECT_EQ(bandLand.size(), static_cast<std::size_t>(bandLandCells));
    EXPECT_LE(bandColours.size(), 1u);
    previous.clear();
    for (const auto& [glyph, tiles] : byGlyph) previous.insert(tiles.begin(), tiles.end());
    previousMap = map;
  }
}

TEST(EarthLike, GenerateRunsItWhateverTheArgument) {
  for (int kind : {-1, 0, 1, 12345}) {
    SeedRnd(77);
    auto generated = T2DMap::Create(64, 32);
    generated->Generate(kind);
    auto direct = EarthLike(77);
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 64; ++x) {
        const TTile& a = *generated->tiles(x, y);
        const TTile& b = *direct->tiles(x, y);
        ASSERT_EQ(a.s, b.s) << kind << " at " << x << "," << y;
        ASSERT_EQ(a.color->g, b.color->g) << kind << " at " << x << "," << y;
      }
    }
  }
}

TEST(EarthLike, MapsWithoutCellsOrFewRowsDoNotBreakIt) {
  struct Case {
    int width, height;
  } cases[] = {{0, 32}, {64, 0}, {1, 1}, {64, 3}, {1, 32}};
  for (const Case& c : cases) {
    SeedRnd(5);
    auto map = T2DMap::Create(c.width, c.height);
    map->GenerateEarthLike();
    for (int y = 0; y < c.height && c.width > 0; ++y) {
      for (int x = 0; x < c.width; ++x) ASSERT_TRUE(map->tiles(x, y)) << c.width << "x" << c.height;
    }
  }
}

}  // namespace
}  // namespace orbwright
