// TTile: what one map cell shows, a glyph and the colour it is drawn in.
// Tiles are shared by reference between cells, palettes and globe points, and never changed.
#pragma once

#include <memory>
#include <string>

#include "orbwright/colour.h"

namespace orbwright {

class TTile {
 public:
  std::string s;
  std::shared_ptr<TColor> color;

  // Keeps the colour object itself; a null colour becomes a new opaque mid grey.
  static std::shared_ptr<TTile> Create(std::string glyph, std::shared_ptr<TColor> colour);
  // A new tile with the same glyph and the same colour object.
  std::shared_ptr<TTile> Copy() const;
  // Draws the glyph with its top-left corner at (x, y) in the tile's colour.
  int Draw(float x, float y) const;
};

}  // namespace orbwright
