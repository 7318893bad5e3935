// T2DMap: the planet map, width by height cells, each holding a shared TTile.
// map.cpp: construction, drawing and filling; map_save.cpp: the text file; map_data.cpp: the
// built-in maps; map_generate.cpp: the random generators.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orbwright/tile.h"
#include "platform/core/result.h"

namespace orbwright {

using TileRef = std::shared_ptr<TTile>;
using TilePalette = std::vector<TileRef>;

// The coordinates of one cell: column x, then row y.
using Position = std::array<int, 2>;

// Cells indexed [x, y]: x the column from the left, y the row from the top.
class TileGrid {
 public:
  TileGrid() = default;
  TileGrid(int width, int height);

  TileRef& operator()(int x, int y) { return cells_[Index(x, y)]; }
  const TileRef& operator()(int x, int y) const { return cells_[Index(x, y)]; }
  bool empty() const { return cells_.empty(); }

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }
  int width_ = 0;
  std::vector<TileRef> cells_;
};

class T2DMap {
 public:
  std::int32_t width = 0;
  std::int32_t height = 0;
  TileGrid tiles;

  // A map of new "X" tiles; the tiles of one row share that row's colour (0, 8 * y, 255).
  // A width or height of 0 or less gives a map without cells.
  static std::shared_ptr<T2DMap> Create(std::int32_t width, std::int32_t height);

  // Writes the glyphs to a new file map-DD-Mon-YYYY-HH-MM-SS.txt in the working folder and
  // gives the name it took, or "cannot save NAME: REASON" when it cannot be written.
  Result<std::string> Save() const;
  // Draws cell [x, y] with its top-left corner at (x0 + x * pitch, y0 + y * pitch).
  void Draw(std::int32_t x0, std::int32_t y0, std::int32_t pitch) const;

  // The built-in maps.
  void Earth();
  void Test();
  // Fills every cell, row by row, from the built-in data at the read position.
  void LoadDataBlock(const TilePalette& palette);

  // Random choices and neighbourhoods of the generators.
  TileRef randTile(const TilePalette& palette) const;
  Position randPosition(const std::vector<Position>& positions) const;
  Position randNeigbour(Position p) const;
  std::vector<Position> getNeigbours(Position p) const;

  // Puts the tile into every cell of row y; a null tile becomes a new red "E" tile.
  void LineH(std::int32_t y, TileRef tile);
  // Puts the tile into every cell.
  void Fill(const TileRef& tile);

  // The generators.
  void Generate(std::int32_t kind);
  void GenerateEarthLike();
  void AddPoles(std::int32_t bandHeight);
  void GenerateGasGiant();
};

}  // namespace orbwright
