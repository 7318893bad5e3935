// The drawing calls, forwarded to the current back end; without one they do nothing.
#include "platform/graphics.h"

#include "platform/graphics_backend.h"

namespace {

// The one back end every call here shares, held in a function-local static; it starts null, so
// each drawing call does nothing until SetGraphicsBackend gives it a target.
std::shared_ptr<GraphicsBackend>& Backend() {
  static std::shared_ptr<GraphicsBackend> backend;
  return backend;
}

}  // namespace

void SetGraphicsBackend(std::shared_ptr<GraphicsBackend> backend) { Backend() = std::move(backend); }
// The pointer carries no ownership and refers to whatever back end is set now; a later
// SetGraphicsBackend may release it.
GraphicsBackend* CurrentGraphicsBackend() { return Backend().get(); }

void Cls() {
  if (auto* b = Backend().get()) b->Cls();
}
void Flip(int sync) {
  if (auto* b = Backend().get()) b->Flip(sync);
}
void SetColor(int r, int g, int b) {
  if (auto* be = Backend().get()) be->SetColor(r, g, b);
}
void SetAlpha(float alpha) {
  if (auto* b = Backend().get()) b->SetAlpha(alpha);
}
void SetScale(float sx, float sy) {
  if (auto* b = Backend().get()) b->SetScale(sx, sy);
}
void SetBlend(int mode) {
  if (auto* b = Backend().get()) b->SetBlend(mode);
}
// A null font is passed on unchanged; the back end treats it as a request for the default font.
void SetImageFont(std::shared_ptr<TImageFont> font) {
  if (auto* b = Backend().get()) b->SetImageFont(font);
}
void DrawText(std::string_view text, float x, float y) {
  if (auto* b = Backend().get()) b->DrawText(text, x, y);
}
