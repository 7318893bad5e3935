// Text on the SDL renderer: glyphs drawn from one atlas texture per font, tinted by the current
// colour and alpha, at float positions and scales.
#pragma once

#include <string_view>

struct SdlState;

// Draws the text in the state's font (the default font when none is set), colour, alpha,
// scale and blend mode, its top-left corner at (x, y).
void DrawSdlText(SdlState& state, std::string_view text, float x, float y);

// Gives back every font texture; before the renderer is destroyed.
void DestroyGlyphTextures(SdlState& state);
