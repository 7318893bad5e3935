// T2DMap: construction, flat drawing, LineH and Fill.
#include "orbwright/map.h"

namespace orbwright {

TileGrid::TileGrid(int width, int height) : width_(width) {
  // A non-positive width or height leaves no cells and width_ 0, so empty() is true. Callers check
  // empty() before indexing.
  if (width > 0 && height > 0) {
    cells_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  } else {
    width_ = 0;
  }
}

std::shared_ptr<T2DMap> T2DMap::Create(std::int32_t width, std::int32_t height) {
  auto map = std::make_shared<T2DMap>();
  map->width = width;
  map->height = height;
  map->tiles = TileGrid(width, height);
  if (map->tiles.empty()) return map;
  for (std::int32_t y = 0; y < height; ++y) {
    // One colour object is shared by the row, with green y * 8 unclamped. Row 3 gives 24, and row
    // 40 gives 320.
    auto rowColour = TColor::Create(0, static_cast<std::int32_t>(y * 8.0), 255, 1.0f);
    for (std::int32_t x = 0; x < width; ++x) map->tiles(x, y) = TTile::Create("X", rowColour);
  }
  return map;
}

void T2DMap::Draw(std::int32_t x0, std::int32_t y0, std::int32_t pitch) const {
  if (tiles.empty()) return;
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      // Cells are spaced by pitch. With x0 10 and pitch 8, column 2 is drawn at x 26.
      tiles(x, y)->Draw(static_cast<float>(x0 + x * pitch), static_cast<float>(y0 + y * pitch));
    }
  }
}

void T2DMap::LineH(std::int32_t y, TileRef tile) {
  if (!tile) tile = TTile::Create("E", TColor::Create(200, 50, 50, 1.0f));
  // Rows outside 0 to height - 1 are ignored.
  if (tiles.empty() || y < 0 || y >= height) return;
  for (std::int32_t x = 0; x < width; ++x) tiles(x, y) = tile;
}

void T2DMap::Fill(const TileRef& tile) {
  // A null tile leaves the map unchanged, unlike LineH. Every cell then shares the one tile
  // object.
  if (tiles.empty() || !tile) return;
  for (std::int32_t x = 0; x < width; ++x) {
    for (std::int32_t y = 0; y < height; ++y) tiles(x, y) = tile;
  }
}

}  // namespace orbwright
