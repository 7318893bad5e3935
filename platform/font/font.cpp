// LoadImageFont: FreeType renders every glyph once, anti-aliased, and the images are packed
// into one atlas so that a back end needs one texture per font.
#include "platform/font/font.h"

#include <algorithm>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/font/default_font_data.h"

namespace {

// Byte values that get a glyph: printable ASCII and the printable half of Latin-1.
bool HasGlyph(int code) { return code >= 32 && (code < 127 || code >= 160); }

struct FreeType {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~FreeType() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

struct GlyphImage {
  FontGlyph glyph;
  std::vector<std::uint8_t> coverage;  // width * height
};

// Copies the rendered bitmap of the current glyph slot as 0 to 255 coverage.
std::vector<std::uint8_t> Coverage(const FT_Bitmap& bitmap) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(bitmap.width) * bitmap.rows);
  for (unsigned y = 0; y < bitmap.rows; ++y) {
    const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
    for (unsigned x = 0; x < bitmap.width; ++x) {
      std::uint8_t value = 0;
      if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
        value = (row[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
      } else {  // FT_PIXEL_MODE_GRAY with 256 levels
        value = row[x];
      }
      out[static_cast<std::size_t>(y) * bitmap.width + x] = value;
    }
  }
  return out;
}

// Shelf packing in code order, one pixel of clear space around each glyph so that linear
// filtering never picks up a neighbour.
void Pack(TImageFont& font, std::vector<GlyphImage>& images) {
  int widest = 0;
  for (const GlyphImage& image : images) widest = std::max(widest, image.glyph.width);
  font.atlasWidth = std::max(64, 16 * (widest + 2));
  int x = 1, y = 1, shelf = 0;
  for (GlyphImage& image : images) {
    FontGlyph& g = image.glyph;
    if (x + g.width + 1 > font.atlasWidth) {
      x = 1;
      y += shelf + 1;
      shelf = 0;
    }
    g.atlasX = x;
    g.atlasY = y;
    x += g.width + 1;
    shelf = std::max(shelf, g.height);
  }
  font.atlasHeight = y + shelf + 1;
  font.atlas.assign(static_cast<std::size_t>(font.atlasWidth) * font.atlasHeight, 0);
  for (const GlyphImage& image : images) {
    const FontGlyph& g = image.glyph;
    for (int row = 0; row < g.height; ++row) {
      std::copy_n(image.coverage.begin() + static_cast<std::ptrdiff_t>(row) * g.width, g.width,
                  font.atlas.begin() + static_cast<std::ptrdiff_t>(g.atlasY + row) *
                                           font.atlasWidth + g.atlasX);
    }
  }
}

std::shared_ptr<TImageFont> Render(FT_Face face, int size, int style) {
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) return nullptr;
  auto font = std::make_shared<TImageFont>();
  font->size = size;
  font->style = style;
  font->ascent = static_cast<int>((face->size->metrics.ascender + 63) / 64);
  font->lineHeight = static_cast<int>((face->size->metrics.height + 63) / 64);

  std::vector<GlyphImage> images;
  std::vector<int> codes;
  for (int code = 0; code < 256; ++code) {
    if (!HasGlyph(code) || FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0) {
      continue;
    }
    const FT_GlyphSlot slot = face->glyph;
    GlyphImage image;
    image.glyph.width = static_cast<int>(slot->bitmap.width);
    image.glyph.height = static_cast<int>(slot->bitmap.rows);
    image.glyph.left = slot->bitmap_left;
    image.glyph.top = slot->bitmap_top;
    image.glyph.advance = static_cast<int>((slot->advance.x + 32) / 64);
    image.coverage = Coverage(slot->bitmap);
    images.push_back(std::move(image));
    codes.push_back(code);
  }
  if (images.empty()) return nullptr;
  Pack(*font, images);
  for (std::size_t i = 0; i < images.size(); ++i) {
    font->glyphs[static_cast<std::size_t>(codes[i])] = images[i].glyph;
  }
  return font;
}

}  // namespace

std::shared_ptr<TImageFont> LoadImageFont(const std::string& path, int size, int style) {
  if (size <= 0) return nullptr;
  FreeType ft;
  if (FT_Init_FreeType(&ft.library) != 0) return nullptr;
  if (FT_New_Face(ft.library, path.c_str(), 0, &ft.face) != 0) return nullptr;
  return Render(ft.face, size, style);
}

std::shared_ptr<TImageFont> LoadImageFontFromMemory(std::span<const std::uint8_t> bytes, int size,
                                                    int style) {
  if (size <= 0 || bytes.empty()) return nullptr;
  FreeType ft;
  if (FT_Init_FreeType(&ft.library) != 0) return nullptr;
  if (FT_New_Memory_Face(ft.library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0,
                         &ft.face) != 0) {
    return nullptr;
  }
  return Render(ft.face, size, style);
}

std::shared_ptr<TImageFont> DefaultFont() {
  // 13 pixels gives DejaVu Sans Mono an 8-pixel advance, and its lines fit in 15 pixels.
  static const std::shared_ptr<TImageFont> font =
      LoadImageFontFromMemory(DefaultFontData(), 13, 0);
  return font;
}
