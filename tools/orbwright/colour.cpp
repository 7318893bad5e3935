// TColor: creation, use as the drawing colour, the "$AARRGGBB" text form and blending.
// Channels and alpha are stored as given; reals become integers by truncation toward zero.
#include "orbwright/colour.h"

#include <limits>

#include "platform/window/graphics.h"
#include "platform/core/text.h"

namespace orbwright {

namespace {

// Truncation toward zero. A value outside the 32-bit range (or NaN) has no integer of its own;
// it gives the lowest integer, as the processor's own conversion does, rather than undefined
// behaviour.
std::int32_t TruncateToInt(double value) {
  if (!(value > -2147483649.0 && value < 2147483648.0)) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(value);
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

std::uint32_t HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<std::uint32_t>(c - 'A' + 10);
  return static_cast<std::uint32_t>(c - 'a' + 10);
}

// "$" and hex digits up to the first other character, accumulated with 32-bit wrap-around, so
// of a longer run only the last 8 digits count. No digit gives 0.
std::uint32_t HexTextToInt(std::string_view text) {
  std::uint32_t value = 0;
  for (std::size_t i = 1; i < text.size() && IsHexDigit(text[i]); ++i) {
    value = value * 16u + HexDigitValue(text[i]);
  }
  return value;
}

// Short forms grow to "$AARRGGBB": "$RGB" and "$ARGB" double each digit, "$RRGGBB" gains an
// opaque alpha. Characters are copied without being looked at; other lengths stay as they are.
std::string ExpandShortForm(std::string text) {
  switch (text.size()) {
    case 4:
      return std::string("$FF") + text[1] + text[1] + text[2] + text[2] + text[3] + text[3];
    case 5:
      return std::string("$") + text[1] + text[1] + text[2] + text[2] + text[3] + text[3] +
             text[4] + text[4];
    case 7:
      return "$FF" + text.substr(1);
    default:
      return text;
  }
}

}  // namespace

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

std::string TColor::ToString() const {
  auto alphaByte = static_cast<std::uint32_t>(TruncateToInt(static_cast<double>(a) * 255.0)) & 255u;
  // Channels are added unmasked: one outside 0 to 255 carries into its neighbour.
  std::uint32_t value = (alphaByte << 24) + (static_cast<std::uint32_t>(r) << 16) +
                        (static_cast<std::uint32_t>(g) << 8) + static_cast<std::uint32_t>(b);
  return "$" + Hex(static_cast<std::int32_t>(value));
}

std::shared_ptr<TColor> TColor::Create(std::int32_t red, std::int32_t green, std::int32_t blue,
                                       float alpha) {
  auto color = std::make_shared<TColor>();
  color->SetRGB(red, green, blue);
  color->a = alpha;
  return color;
}

std::shared_ptr<TColor> TColor::CreateFromString(std::string_view text) {
  std::string full(text);
  if (!full.starts_with('$')) full.insert(0, 1, '$');
  std::uint32_t value = HexTextToInt(ExpandShortForm(std::move(full)));
  auto byteAt = [value](int shift) { return static_cast<std::int32_t>((value >> shift) & 255u); };
  float alpha = static_cast<float>(byteAt(24) / 255.0);
  return Create(byteAt(16), byteAt(8), byteAt(0), alpha);
}

int TColor::Clear() {
  SetColor(255, 255, 255);
  SetAlpha(1.0f);
  return 0;
}

std::shared_ptr<TColor> TColor::Mix(const TColor& first, const TColor& second, float fraction) {
  const double f = fraction;
  const double weight = static_cast<float>(1.0 - f);
  auto blend = [&](double from, double to) { return from * weight + to * f; };
  return Create(TruncateToInt(blend(first.r, second.r)), TruncateToInt(blend(first.g, second.g)),
                TruncateToInt(blend(first.b, second.b)),
                static_cast<float>(blend(first.a, second.a)));
}

}  // namespace orbwright
