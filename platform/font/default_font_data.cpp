// DefaultFontData: the span over the font file that default_font_data.S includes verbatim.
#include "platform/font/default_font_data.h"

extern "C" const std::uint8_t platform_default_font_start[];
extern "C" const std::uint8_t platform_default_font_end[];

std::span<const std::uint8_t> DefaultFontData() {
  return {platform_default_font_start, platform_default_font_end};
}
