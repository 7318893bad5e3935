// Window and 2D drawing as the programs call it. Every drawing call goes to the current back end:
// the SDL window in the program, a recording back end in unit tests.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class TImageFont;
class GraphicsBackend;

constexpr int MASKBLEND = 1;
constexpr int ALPHABLEND = 3;

// Makes `backend` the target of every drawing call; null drops the current one.
void SetGraphicsBackend(std::shared_ptr<GraphicsBackend> backend);
GraphicsBackend* CurrentGraphicsBackend();

void Cls();
void Flip(int sync);
void SetColor(int r, int g, int b);
void SetAlpha(float alpha);
void SetScale(float sx, float sy);
void SetBlend(int mode);
// Null selects the built-in default font.
void SetImageFont(std::shared_ptr<TImageFont> font);
// Draws the text with its top-left corner at (x, y) in the current font, colour, alpha and scale.
void DrawText(std::string_view text, float x, float y);
