// T2DMap: the random generators (earth-like planet with ice caps, gas giant) and the random
// choices and neighbourhoods they build on. Every random number comes from Rand and Rnd.
#include "orbwright/map.h"

#include "platform/core/random.h"

namespace orbwright {

namespace {

// (v + size) mod size: wraps a coordinate one step outside the map back in at the other edge.
// A size of 0 or less (a map without cells) leaves the coordinate as it is.
int Wrap(int v, std::int32_t size) { return size > 0 ? (v + size) % size : v; }

}  // namespace

// An empty list gives a null tile, or position (0, 0), and draws nothing.
TileRef T2DMap::randTile(const TilePalette& palette) const {
  if (palette.empty()) return nullptr;
  return palette[static_cast<std::size_t>(Rand(0, static_cast<int>(palette.size()) - 1))];
}

Position T2DMap::randPosition(const std::vector<Position>& positions) const {
  if (positions.empty()) return Position{0, 0};
  return positions[static_cast<std::size_t>(Rand(0, static_cast<int>(positions.size()) - 1))];
}

Position T2DMap::randNeigbour(Position p) const {
  // dx + dy == 0 rejects standing still and both anti-diagonal steps, leaving six steps.
  int dx = 0;
  int dy = 0;
  do {
    dx = Rand(-1, 1);
    dy = Rand(-1, 1);
  } while (dx + dy == 0);
  return Position{Wrap(p[0] + dx, width), Wrap(p[1] + dy, height)};
}

std::vector<Position> T2DMap::getNeigbours(Position p) const {
  std::vector<Position> neighbours;
  neighbours.reserve(8);
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (dx == 0 && dy == 0) continue;
      neighbours.push_back(Position{Wrap(p[0] + dx, width), Wrap(p[1] + dy, height)});
    }
  }
  return neighbours;
}

void T2DMap::Generate(std::int32_t /*kind*/) { GenerateEarthLike(); }

void T2DMap::GenerateEarthLike() {
  if (tiles.empty()) return;
  const TileRef water = TTile::Create("~", TColor::Create(64, 64, 255, 1.0f));
  const TileRef land = TTile::Create("#", TColor::Create(64, 255, 64, 1.0f));
  const TileRef coast = TTile::Create("+", TColor::Create(64, 255, 64, 1.0f));
  const TileRef islet = TTile::Create(",", TColor::Create(64, 255, 64, 1.0f));
  Fill(water);

  // Seeds. A seed drawn twice stays twice in the list, so it is picked twice as often below.
  std::vector<Position> grown;
  const int seeds = Rand(3, 9);
  for (int i = 0; i < seeds; ++i) {
    const int x = Rand(0, width - 1);
    const int y = Rand(0, height - 1);
    grown.push_back(Position{x, y});
    tiles(x, y) = land;
  }

  // Growth until the list reaches the target; cells count as land by identity, not by glyph.
  const auto target = static_cast<std::size_t>(
      Rnd(static_cast<double>(0.2f), static_cast<double>(0.6f)) * (width * height));
  while (grown.size() < target) {
    const Position q = randNeigbour(randPosition(grown));
    if (tiles(q[0], q[1]) == land) continue;
    grown.push_back(q);
    tiles(q[0], q[1]) = land;
  }

  // Coasts: 3 to 5 water neighbours make "+", 6 to 8 make ",".
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      if (tiles(x, y) != land) continue;
      int wet = 0;
      for (const Position& n : getNeigbours(Position{x, y})) wet += tiles(n[0], n[1]) == water;
      if (wet >= 3) tiles(x, y) = coast;
      if (wet >= 6) tiles(x, y) = islet;
    }
  }

  // Band height from 0 to 16, small heights more likely.
  const int r = Rand(0, 16);
  AddPoles(Rand(r, 1));
}

void T2DMap::AddPoles(std::int32_t bandHeight) {
  if (tiles.empty() || bandHeight <= 0) return;
  const auto ice = TColor::Create(200, 200, 200, 1.0f);
  const TileRef iceTile = TTile::Create("=", ice);
  const auto freeze = [&](std::int32_t x, std::int32_t y) {
    if (y < 0 || y >= height) return;  // a band higher than the map stops at its edge
    TileRef& cell = tiles(x, y);
    cell = cell->s == "~" ? iceTile : TTile::Create(cell->s, ice);
  };
  for (std::int32_t x = 0; x < width; ++x) {
    for (std::int32_t y = 0; y < bandHeight; ++y) freeze(x, y);
    for (std::int32_t y = height - bandHeight; y < height; ++y) freeze(x, y);
  }
}

void T2DMap::GenerateGasGiant() {
  if (tiles.empty()) return;
  const TilePalette palette = {
      TTile::Create("8", TColor::Create(128, 64, 64, 1.0f)),
      TTile::Create("#", TColor::Create(64, 64, 128, 1.0f)),
      TTile::Create("V", TColor::Create(128, 64, 128, 1.0f)),
      TTile::Create("K", TColor::Create(250, 128, 128, 1.0f)),
      TTile::Create("M", TColor::Create(64, 150, 64, 1.0f)),
  };
  Fill(randTile(palette));
  for (int band = 0; band < 50; ++band) {
    const TileRef tile = randTile(palette);  // the tile is drawn before the row
    LineH(Rand(0, height - 1), tile);
  }
}

}  // namespace orbwright
