// TColor: creation and use as the drawing colour.
#include "orbwright/colour.h"

#include "platform/graphics.h"

int TColor::Use() const {
  SetColor(r, g, b);
  SetAlpha(a);
  return 0;
}

int TColor::SetRGB(std::int32_t red, std::int32_t green, std::int32_t blue) {
  r = red;
  g = green;
  b = blue;
  return 0;
}

std::shared_ptr<TColor> TColor::Create(std::int32_t red, std::int32_t green, std::int32_t blue,
                                       float alpha) {
  auto color = std::make_shared<TColor>();
  color->SetRGB(red, green, blue);
  color->a = alpha;
  return color;
}
