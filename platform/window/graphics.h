// Window and 2D drawing as the programs call it. Every drawing call goes to the current back end:
// the SDL window in the program, a recording back end in unit tests.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/result.h"

class TImageFont;
class GraphicsBackend;
struct WindowRequest;

constexpr int MASKBLEND = 1;
constexpr int ALPHABLEND = 3;

// The open window. Graphics keeps it current until the next Graphics call or the program's end.
class TGraphics {
 public:
  explicit TGraphics(std::shared_ptr<GraphicsBackend> backend) : backend_(std::move(backend)) {}
  GraphicsBackend* Backend() const { return backend_.get(); }

 private:
  std::shared_ptr<GraphicsBackend> backend_;
};

// The caption that a window takes when Graphics opens it.
void SetAppTitle(std::string_view title);
const std::string& AppTitle();

// Closes the open window, opens a new one captioned with the application title, and makes it
// the target of drawing and the source of input. Depth 0 means windowed; hertz and flags are
// kept for the back end. Null when no window can be opened.
std::shared_ptr<TGraphics> Graphics(int width, int height, int depth = 0, int hertz = 60,
                                    int flags = 0);
// The same, with the reason when no window can be opened.
Result<std::shared_ptr<TGraphics>> GraphicsResult(int width, int height, int depth = 0,
                                                  int hertz = 60, int flags = 0);

// Centres the handle of images loaded or created later. No image functions exist yet, so it
// only keeps the flag.
void AutoMidHandle(bool enable);
bool AutoMidHandleEnabled();

// What Graphics uses to open a window: the SDL window unless a test installs another. Gives the
// open window's back end, or the reason it cannot be opened.
using BackendFactory =
    std::function<Result<std::shared_ptr<GraphicsBackend>>(const WindowRequest& request)>;
// Null restores the SDL window.
void SetBackendFactory(BackendFactory factory);

// Makes `backend` the target of every drawing call and the source of events; null drops the
// current one (closing its window).
void SetGraphicsBackend(std::shared_ptr<GraphicsBackend> backend);
GraphicsBackend* CurrentGraphicsBackend();
std::weak_ptr<GraphicsBackend> CurrentGraphicsBackendRef();

void Cls();
void Flip(int sync);
void SetColor(int r, int g, int b);
void SetAlpha(float alpha);
void SetScale(float sx, float sy);
void SetBlend(int mode);
// Null selects the built-in default font.
void SetImageFont(std::shared_ptr<TImageFont> font);
// Draws the text with its top-left corner at (x, y) in the current font, colour, alpha and scale.
// Each byte is one character.
void DrawText(std::string_view text, float x, float y);
