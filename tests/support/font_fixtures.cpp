// Patching a TrueType font's header in place, found through its table directory.
#include "support/font_fixtures.h"

#include <cstddef>

namespace fixtures {

namespace {

std::size_t BigEndian16(const std::string& bytes, std::size_t at) {
  return (static_cast<std::size_t>(static_cast<unsigned char>(bytes[at])) << 8) |
         static_cast<unsigned char>(bytes[at + 1]);
}

}  // namespace

std::string HugeGlyphFont(std::string font) {
  // The table directory: 12 bytes of header (the table count at 4), then 16 bytes a table:
  // tag, checksum, offset, length. unitsPerEm sits 18 bytes into the head table.
  if (font.size() < 12) return {};
  const std::size_t tables = BigEndian16(font, 4);
  for (std::size_t i = 0; i < tables && 12 + 16 * (i + 1) <= font.size(); ++i) {
    const std::size_t entry = 12 + 16 * i;
    if (font.compare(entry, 4, "head") != 0) continue;
    const std::size_t head = (BigEndian16(font, entry + 8) << 16) | BigEndian16(font, entry + 10);
    if (head + 20 > font.size()) return {};
    font[head + 18] = 0;
    font[head + 19] = 16;
    return font;
  }
  return {};
}

}  // namespace fixtures
