// The graphics module: the current window, its back end, and the drawing calls forwarded to it
// (without a back end they do nothing).
#include "platform/window/graphics.h"

#include "platform/window/graphics_backend.h"

namespace {

// The one state behind every call in this file, built on first use by Module(); the window, the
// opener, the title and the mid-handle flag all live here.
struct GraphicsModule {
  // Shared with each TGraphics that GraphicsResult hands out, so dropping it here leaves the back
  // end alive while such a handle still holds it.
  std::shared_ptr<GraphicsBackend> backend;
  BackendFactory factory;
  std::string appTitle;
  bool autoMidHandle = false;
};

GraphicsModule& Module() {
  static GraphicsModule module;
  return module;
}

// Null when no window is open; each drawing call below tests it, so drawing with no back end does
// nothing.
GraphicsBackend* Backend() { return Module().backend.get(); }

}  // namespace

void SetAppTitle(std::string_view title) { Module().appTitle = std::string(title); }
const std::string& AppTitle() { return Module().appTitle; }

Result<std::shared_ptr<TGraphics>> GraphicsResult(int width, int height, int depth, int hertz,
                                                  int flags) {
  GraphicsModule& module = Module();
  // Dropped before the factory runs, so a failed open leaves no current back end and drawing goes
  // quiet.
  module.backend.reset();  // one window at a time: close the old one before opening the next
  WindowRequest request{module.appTitle, width, height, depth, hertz, flags};
  if (!module.factory) {
    return Error{ErrorKind::Unavailable, "no window system was chosen at start-up"};
  }
  Result<std::shared_ptr<GraphicsBackend>> opened = module.factory(request);
  if (!opened) return opened.error();
  // The module and the returned TGraphics now share the new back end.
  module.backend = *opened;
  return std::make_shared<TGraphics>(std::move(*opened));
}

void AutoMidHandle(bool enable) { Module().autoMidHandle = enable; }
bool AutoMidHandleEnabled() { return Module().autoMidHandle; }

void SetBackendFactory(BackendFactory factory) { Module().factory = std::move(factory); }

void SetGraphicsBackend(std::shared_ptr<GraphicsBackend> backend) {
  Module().backend = std::move(backend);
}
GraphicsBackend* CurrentGraphicsBackend() { return Backend(); }
// A weak reference lets timers find out later whether this back end still lives, without keeping
// it open.
std::weak_ptr<GraphicsBackend> CurrentGraphicsBackendRef() { return Module().backend; }

void Cls() {
  if (auto* b = Backend()) b->Cls();
}
void Flip(int sync) {
  if (auto* b = Backend()) b->Flip(sync);
}
void SetColor(int r, int g, int b) {
  if (auto* be = Backend()) be->SetColor(r, g, b);
}
void SetAlpha(float alpha) {
  if (auto* b = Backend()) b->SetAlpha(alpha);
}
void SetScale(float sx, float sy) {
  if (auto* b = Backend()) b->SetScale(sx, sy);
}
void SetBlend(int mode) {
  if (auto* b = Backend()) b->SetBlend(mode);
}
void SetImageFont(std::shared_ptr<TImageFont> font) {
  if (auto* b = Backend()) b->SetImageFont(font);
}
void DrawText(std::string_view text, float x, float y) {
  if (auto* b = Backend()) b->DrawText(text, x, y);
}
