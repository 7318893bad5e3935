// Helpers for the generator tests: reading glyphs and colours of a map's cells, and the
// band height that a run of GenerateEarthLike gave, told by its grey rows.
#pragma once

#include <string>

#include "orbwright/map.h"

namespace orbwright::map_census {

inline const std::string& Glyph(const T2DMap& map, int x, int y) { return map.tiles(x, y)->s; }

inline bool IsLandGlyph(const std::string& s) { return s == "#" || s == "+" || s == ","; }

inline bool HasColour(const T2DMap& map, int x, int y, int r, int g, int b) {
  const TColor& c = *map.tiles(x, y)->color;
  return c.r == r && c.g == g && c.b == b && c.a == 1.0f;
}

inline bool IsIce(const T2DMap& map, int x, int y) { return HasColour(map, x, y, 200, 200, 200); }

inline bool RowIsIce(const T2DMap& map, int y) {
  for (int x = 0; x < map.width; ++x) {
    if (!IsIce(map, x, y)) return false;
  }
  return true;
}

// The band height of an earth-like run, told by its leading ice rows; when every row is ice the
// two bands meet in the middle (height 16 on the 32-row map). Bands never overlap there.
inline int BandHeight(const T2DMap& map) {
  int rows = 0;
  while (rows < map.height && RowIsIce(map, rows)) ++rows;
  return rows == map.height ? map.height / 2 : rows;
}

inline int LandCells(const T2DMap& map) {
  int land = 0;
  for (int y = 0; y < map.height; ++y) {
    for (int x = 0; x < map.width; ++x) land += IsLandGlyph(Glyph(map, x, y));
  }
  return land;
}

}  // namespace orbwright::map_census
