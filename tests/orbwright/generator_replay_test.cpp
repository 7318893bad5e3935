// The order of the random draws: replaying a seed through Rand and Rnd in the order the generator
// makes them must rebuild the very map that the generator made, and use up exactly as many draws.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "map_census.h"
#include "orbwright/map.h"
#include "platform/core/random.h"

namespace orbwright {
namespace {

using namespace map_census;
constexpr int kW = 64;
constexpr int kH = 32;

struct Replayed {
  std::array<std::array<bool, kH>, kW> land{};
  int band = 0;
};

// Seeds, target, growth and band height, drawn in the order GenerateEarthLike draws them.
Replayed ReplayEarthLike() {
  Replayed run;
  std::vector<std::array<int, 2>> list;
  const int seeds = Rand(3, 9);
  for (int i = 0; i < seeds; ++i) {
    const int x = Rand(0, kW - 1);
    const int y = Rand(0, kH - 1);
    list.push_back({x, y});
    run.land[x][y] = true;
  }
  const auto target = static_cast<std::size_t>(Rnd(0.2f, 0.6f) * (kW * kH));
  while (list.size() < target) {
    const auto from = list[static_cast<std::size_t>(Rand(0, static_cast<int>(list.size()) - 1))];
    int dx = 0, dy = 0;
    do {
      dx = Rand(-1, 1);
      dy = Rand(-1, 1);
    } while (dx + dy == 0);
    const int x = (from[0] + dx + kW) % kW;
    const int y = (from[1] + dy + kH) % kH;
    if (run.land[x][y]) continue;
    list.push_back({x, y});
    run.land[x][y] = true;
  }
  const int r = Rand(0, 16);
  run.band = Rand(r, 1);
  return run;
}

// The glyph the coast pass gives a land cell, from its count of non-land neighbours.
std::string CoastGlyph(const Replayed& run, int x, int y) {
  int wet = 0;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (dx != 0 || dy != 0) wet += !run.land[(x + dx + kW) % kW][(y + dy + kH) % kH];
    }
  }
  return wet >= 6 ? "," : wet >= 3 ? "+" : "#";
}

TEST(EarthLikeReplay, DrawsInTheDocumentedOrder) {
  for (int seed = 100; seed < 160; ++seed) {
    SeedRnd(seed);
    auto map = T2DMap::Create(kW, kH);
    map->GenerateEarthLike();
    const int nextAfterRun = Rand(0, 1 << 30);

    SeedRnd(seed);
    const Replayed run = ReplayEarthLike();
    ASSERT_EQ(Rand(0, 1 << 30), nextAfterRun) << "a different number of draws, seed " << seed;

    ASSERT_EQ(BandHeight(*map), run.band) << seed;
    for (int y = 0; y < kH; ++y) {
      const bool inBand = y < run.band || y >= kH - run.band;
      for (int x = 0; x < kW; ++x) {
        const std::string want = run.land[x][y] ? CoastGlyph(run, x, y) : inBand ? "=" : "~";
        ASSERT_EQ(Glyph(*map, x, y), want) << "seed " << seed << " at " << x << "," << y;
      }
    }
  }
}

TEST(GasGiantReplay, DrawsTheFillThenATileBeforeEachRow) {
  const char* glyphs[] = {"8", "#", "V", "K", "M"};
  const std::array<int, 3> colours[] = {
      {128, 64, 64}, {64, 64, 128}, {128, 64, 128}, {250, 128, 128}, {64, 150, 64}};
  for (int seed = 200; seed < 230; ++seed) {
    SeedRnd(seed);
    auto map = T2DMap::Create(kW, kH);
    map->GenerateGasGiant();
    const int nextAfterRun = Rand(0, 1 << 30);

    SeedRnd(seed);
    std::array<int, kH> rowTile;
    rowTile.fill(Rand(0, 4));
    for (int band = 0; band < 50; ++band) {
      const int tile = Rand(0, 4);
      rowTile[static_cast<std::size_t>(Rand(0, kH - 1))] = tile;
    }
    ASSERT_EQ(Rand(0, 1 << 30), nextAfterRun) << "a different number of draws, seed " << seed;

    for (int y = 0; y < kH; ++y) {
      const int want = rowTile[static_cast<std::size_t>(y)];
      const auto& rgb = colours[want];
      for (int x = 0; x < kW; ++x) {
        // One tile object across the whole row.
        ASSERT_EQ(map->tiles(x, y), map->tiles(0, y)) << seed << " at " << x << "," << y;
      }
      EXPECT_EQ(Glyph(*map, 0, y), glyphs[want]) << "seed " << seed << " row " << y;
      EXPECT_TRUE(HasColour(*map, 0, y, rgb[0], rgb[1], rgb[2])) << "seed " << seed << " row " << y;
    }
  }
}

}  // namespace
}  // namespace orbwright
