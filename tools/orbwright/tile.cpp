// TTile: creation, shallow copy and drawing.
#include "orbwright/tile.h"

#include "platform/window/graphics.h"

namespace orbwright {

// Create and Copy each build a new tile, and Copy shares the original's colour object instead of
// duplicating it; Draw calls Use on that colour before drawing the glyph and always returns 0.
std::shared_ptr<TTile> TTile::Create(std::string glyph, std::shared_ptr<TColor> colour) {
  auto tile = std::make_shared<TTile>();
  tile->s = std::move(glyph);
  tile->color = colour ? std::move(colour) : TColor::Create(128, 128, 128, 1.0f);
  return tile;
}

std::shared_ptr<TTile> TTile::Copy() const {
  auto tile = std::make_shared<TTile>();
  tile->s = s;
  tile->color = color;
  return tile;
}

int TTile::Draw(float x, float y) const {
  color->Use();
  DrawText(s, x, y);
  return 0;
}

}  // namespace orbwright
