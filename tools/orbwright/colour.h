// TColor: a drawing colour, red, green and blue as integers and alpha as a real.
// Colours are shared by reference and never changed after Create.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace orbwright {

class TColor {
 public:
  float a = 0.0f;
  std::int32_t r = 0;
  std::int32_t g = 0;
  std::int32_t b = 0;

  // Makes this the current drawing colour, then the current alpha.
  int Use() const;
  int SetRGB(std::int32_t red, std::int32_t green, std::int32_t blue);
  // "$" and 8 upper-case hex digits of alpha, red, green, blue.
  std::string ToString() const;

  // Stores the values as given: nothing is clamped.
  static std::shared_ptr<TColor> Create(std::int32_t red, std::int32_t green, std::int32_t blue,
                                        float alpha);
  // Reads "$RGB", "$ARGB", "$RRGGBB" or "$AARRGGBB" (the "$" may be left out).
  static std::shared_ptr<TColor> CreateFromString(std::string_view text);
  // Sets the current drawing colour to opaque white.
  static int Clear();
  // A linear blend; fraction 0 gives the first colour, 1 the second.
  static std::shared_ptr<TColor> Mix(const TColor& first, const TColor& second, float fraction);
};

}  // namespace orbwright
