// Window and 2D drawing as the programs call it. Every drawing call goes to the current back end:
// the SDL window in the program, a recording back end in unit tests. This library includes no
// back end; the program hands it one at start-up.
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

// Closes the open window, opens a new one captioned with the application title through the
// back end the program chose (SetBackendFactory), and makes it the target of drawing and the
// source of input. Depth 0 means windowed; hertz and flags are kept for the back end. Fails when
// no window can be opened, or no back end was chosen.
Result<std::shared_ptr<TGraphics>> GraphicsResult(int width, int height, int depth = 0,
                                                  int hertz = 60, int flags = 0);
// GraphicsResult in the programs' form: null in place of the reason.
inline std::shared_ptr<TGraphics> Graphics(int width, int height, int depth = 0, int hertz = 60,
                                           int flags = 0) {
  return GraphicsResult(width, height, depth, hertz, flags).value_or(nullptr);
}

// Centres the handle of images loaded or created later. No image functions exist yet, so it
// only keeps the flag.
void AutoMidHandle(bool enable);
bool AutoMidHandleEnabled();

// What Graphics opens windows with: the back end's opener, the one choice of window system. The
// program chooses it at start-up (the SDL back end's OpenSdlWindow); tests install a recorder.
// Gives the open window's back end, or the reason it cannot be opened.
using BackendFactory =
    std::function<Result<std::shared_ptr<GraphicsBackend>>(const WindowRequest& request)>;
// Null leaves no back end chosen: Graphics then fails.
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
