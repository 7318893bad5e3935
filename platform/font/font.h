// Image fonts: a TrueType font rendered once by FreeType at one pixel size into an atlas of
// anti-aliased glyph coverage (alpha), one glyph per byte value. Back ends draw from the atlas.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/result.h"

// Glyph images are filtered linearly when drawn scaled.
constexpr int SMOOTHFONT = 4;

// Where one glyph lies in the atlas and how it sits on the pen position.
struct FontGlyph {
  int atlasX = 0, atlasY = 0;  // top-left of the glyph's coverage in the atlas
  int width = 0, height = 0;   // 0 for glyphs without ink (space)
  int left = 0;                // from the pen position to the image's left edge
  int top = 0;                 // from the image's top edge down to the baseline
  int advance = 0;             // pen movement after the glyph
};

class TImageFont {
 public:
  int size = 0;       // pixel size asked for
  int style = 0;      // SMOOTHFONT or 0
  int ascent = 0;     // from the top of a line of text down to its baseline
  int lineHeight = 0;
  std::array<FontGlyph, 256> glyphs{};
  int atlasWidth = 0, atlasHeight = 0;
  std::vector<std::uint8_t> atlas;  // coverage 0 to 255, row by row

  bool Smooth() const { return (style & SMOOTHFONT) != 0; }
  std::uint8_t Coverage(int x, int y) const {
    return atlas[static_cast<std::size_t>(y) * static_cast<std::size_t>(atlasWidth) +
                 static_cast<std::size_t>(x)];
  }
};

// What one font may cost, whatever its file says: a font over any of them does not load.
constexpr long kMaxFontFileBytes = 32L << 20;  // the font file
constexpr int kMaxGlyphSide = 128;              // width and height of one glyph image, pixels
constexpr int kMaxAtlasSide = 2048;             // width and height of the atlas, pixels

// Loads a TrueType (or other FreeType-readable) font file at the pixel size, or says why it
// does not load: nothing at the path, not a regular file (a FIFO is never opened for reading,
// so it cannot block), over kMaxFontFileBytes, not a font FreeType reads, a glyph over
// kMaxGlyphSide at this size (refused before it is rendered), or a size not above 0.
Result<std::shared_ptr<TImageFont>> LoadImageFontResult(const std::string& path, int size,
                                                        int style);

// The same, null for a font that does not load (a null font selects the default font).
std::shared_ptr<TImageFont> LoadImageFont(const std::string& path, int size, int style);

// The same from font file bytes in memory, with the same limits.
std::shared_ptr<TImageFont> LoadImageFontFromMemory(std::span<const std::uint8_t> bytes, int size,
                                                    int style);

// The built-in default font, compiled into the program: DejaVu Sans Mono at 13 pixels, glyphs
// 8 pixels apart. Made once, on first use.
std::shared_ptr<TImageFont> DefaultFont();
