// Glyph drawing for the SDL back end: each font's atlas becomes a white texture whose alpha is
// the glyph coverage, made on first use and given back when the font is gone.
#include "platform/backends/sdl/sdl_glyphs.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "platform/backends/sdl/sdl_state.h"
#include "platform/font/font.h"

namespace {

// The white atlas with the font's coverage (or its threshold, for masking) as alpha.
SDL_Texture* MakeAtlasTexture(SDL_Renderer* renderer, const TImageFont& font, bool mask) {
  if (font.atlasWidth <= 0 || font.atlasHeight <= 0) return nullptr;
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STATIC, font.atlasWidth,
                                           font.atlasHeight);
  if (!texture) return nullptr;
  std::vector<Uint32> pixels(font.atlas.size());
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    Uint32 alpha = font.atlas[i];
    if (mask) alpha = alpha >= 128 ? 255 : 0;
    pixels[i] = (alpha << 24) | 0x00FFFFFFu;
  }
  SDL_UpdateTexture(texture, nullptr, pixels.data(),
                    font.atlasWidth * static_cast<int>(sizeof(Uint32)));
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, font.Smooth() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  return texture;
}

void Destroy(FontTextures& t) {
  if (t.coverage) SDL_DestroyTexture(t.coverage);
  if (t.mask) SDL_DestroyTexture(t.mask);
}

SDL_Texture* AtlasFor(SdlState& state, const std::shared_ptr<TImageFont>& font, bool mask) {
  auto& textures = state.textures;
  // Fonts that are gone give their textures back first, so a new font at a reused address
  // never finds an old atlas.
  for (auto it = textures.begin(); it != textures.end();) {
    if (it->font.expired()) {
      Destroy(*it);
      it = textures.erase(it);
    } else {
      ++it;
    }
  }
  auto found = std::find_if(textures.begin(), textures.end(),
                            [&](const FontTextures& t) { return t.key == font.get(); });
  if (found == textures.end()) {
    textures.push_back(FontTextures{font, font.get(), nullptr, nullptr});
    found = std::prev(textures.end());
  }
  SDL_Texture*& texture = mask ? found->mask : found->coverage;
  if (!texture) texture = MakeAtlasTexture(state.renderer, *font, mask);
  return texture;
}

}  // namespace

void DrawSdlText(SdlState& state, std::string_view text, float x, float y) {
  std::shared_ptr<TImageFont> font = state.font ? state.font : DefaultFont();
  if (!font) return;
  bool mask = state.blend == MASKBLEND;
  SDL_Texture* atlas = AtlasFor(state, font, mask);
  if (!atlas) return;
  float alpha = mask ? 1.0f : std::clamp(state.alpha, 0.0f, 1.0f);
  SDL_SetTextureColorMod(atlas, state.r, state.g, state.b);
  SDL_SetTextureAlphaMod(atlas, static_cast<Uint8>(std::lround(alpha * 255.0)));
  const double sx = state.scaleX, sy = state.scaleY;
  int pen = 0;
  for (unsigned char c : text) {
    const FontGlyph& g = font->glyphs[c];
    if (g.width > 0 && g.height > 0) {
      SDL_Rect source{g.atlasX, g.atlasY, g.width, g.height};
      SDL_FRect target{static_cast<float>(x + (pen + g.left) * sx),
                       static_cast<float>(y + (font->ascent - g.top) * sy),
                       static_cast<float>(g.width * sx), static_cast<float>(g.height * sy)};
      SDL_RenderCopyF(state.renderer, atlas, &source, &target);
    }
    pen += g.advance;
  }
}

void DestroyGlyphTextures(SdlState& state) {
  for (FontTextures& t : state.textures) Destroy(t);
  state.textures.clear();
}
