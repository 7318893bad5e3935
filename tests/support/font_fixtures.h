// Font files made on the spot: a sound TrueType font with its header patched to ask for glyphs
// far larger than any screen.
#pragma once

#include <string>

namespace fixtures {

// The TrueType font `font` (DejaVu Sans Mono: 2048 units to the em) with head.unitsPerEm set to
// 16, so that every glyph comes out 128 times its size: about 2800 pixels high at 22. FreeType
// reads no table checksum, so none is fixed. Empty when the font has no head table.
std::string HugeGlyphFont(std::string font);

}  // namespace fixtures
