// SdlBackend: opens the window and forwards the drawing state, text, events and timers to the
// back end's pieces (sdl_renderer, sdl_glyphs, sdl_events, sdl_timers), all on one SdlState.
#include "platform/backends/sdl/sdl_backend.h"

#include <algorithm>
#include <cstdlib>

#include "platform/backends/sdl/sdl_events.h"
#include "platform/backends/sdl/sdl_glyphs.h"
#include "platform/backends/sdl/sdl_renderer.h"
#include "platform/backends/sdl/sdl_state.h"
#include "platform/backends/sdl/sdl_timers.h"
#include "platform/backends/sdl/sdl_x11_errors.h"
#include "platform/window/graphics_backend.h"

namespace {

// Only the desktop window systems: without a display SDL would otherwise fall back to its
// offscreen driver and run with a window nobody can see. Wayland is tried only where its
// runtime folder is set, since its library complains on stderr otherwise. SDL's own
// SDL_VIDEODRIVER hint, when set, is taken as it is.
void ChooseVideoDrivers() {
  const char* hinted = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (hinted && *hinted) return;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("XDG_RUNTIME_DIR") ? "x11,wayland" : "x11");
}

// The display that the environment names, or "" when it names none.
std::string EnvironmentValue(const char* variable) {
  const char* value = std::getenv(variable);
  return value ? value : "";
}

// Names the displays that could not be opened, for the user to check; SDL's own text follows.
std::string NoDisplayReason(const char* sdlError) {
  const std::string x11 = EnvironmentValue("DISPLAY");
  const std::string wayland = EnvironmentValue("WAYLAND_DISPLAY");
  if (x11.empty() && wayland.empty()) {
    return "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  }
  std::string displays = x11;
  if (!wayland.empty()) displays += (x11.empty() ? "" : " or ") + wayland;
  return "cannot open display " + displays + " (" + sdlError + ")";
}

class SdlBackend final : public GraphicsBackend {
 public:
  SdlBackend() : s_(std::make_unique<SdlState>()) {}
  ~SdlBackend() override;
  Result<void> Open(const WindowRequest& request);

  void Cls() override;
  void Flip(int sync) override;
  void SetColor(int r, int g, int b) override;
  void SetAlpha(float alpha) override { s_->alpha = alpha; }
  void SetScale(float sx, float sy) override;
  void SetBlend(int mode) override { s_->blend = mode; }
  void SetImageFont(const std::shared_ptr<TImageFont>& font) override { s_->font = font; }
  void DrawText(std::string_view text, float x, float y) override {
    DrawSdlText(*s_, text, x, y);
  }

  std::optional<SystemEvent> PollEvent() override { return PollSdlEvent(*s_); }
  Result<SystemEvent> WaitEvent() override { return WaitSdlEvent(*s_); }
  Result<int> StartTimer(int periodMillis) override { return StartSdlTimer(*s_, periodMillis); }
  void StopTimer(int id) override { StopSdlTimer(*s_, id); }
  std::string RendererName() const override { return s_->rendererName; }

 private:
  std::unique_ptr<SdlState> s_;
};

SdlBackend::~SdlBackend() {
  StopAllSdlTimers(*s_);
  DestroyGlyphTextures(*s_);
  if (s_->renderer) SDL_DestroyRenderer(s_->renderer);
  if (s_->window) SDL_DestroyWindow(s_->window);
  // Stops the timer thread before the slots it reads are freed with the state.
  if (s_->sdlStarted) SDL_Quit();
}

Result<void> SdlBackend::Open(const WindowRequest& request) {
  ChooseVideoDrivers();
  IgnoreEventsSentToGoneWindows();
  const char* hinted = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  std::string openGlVerdicts = hinted && *hinted ? std::string() : ProbeOpenGlDrivers();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
    Error noDisplay{ErrorKind::Unavailable, NoDisplayReason(SDL_GetError())};
    SDL_Quit();
    return noDisplay;
  }
  s_->sdlStarted = true;
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (request.depth != 0) flags |= SDL_WINDOW_FULLSCREEN;
  s_->window = SDL_CreateWindow(request.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, request.width, request.height, flags);
  if (!s_->window) return Error{ErrorKind::Unavailable, SDL_GetError()};
  Result<ChosenRenderer> chosen = ChooseRenderer(s_->window, openGlVerdicts);
  if (!chosen) return chosen.error();
  s_->renderer = chosen->renderer;
  s_->rendererName = std::move(chosen->name);
  s_->tickEventType = SDL_RegisterEvents(1);
  if (s_->tickEventType == static_cast<Uint32>(-1)) {
    return Error{ErrorKind::Unavailable, "no SDL event type is left for timer ticks"};
  }
  SDL_ShowWindow(s_->window);
  return {};
}

void SdlBackend::Cls() {
  SDL_SetRenderDrawColor(s_->renderer, 0, 0, 0, 255);
  SDL_RenderClear(s_->renderer);
}

void SdlBackend::Flip(int sync) {
  bool vsync = sync != 0;
  if (vsync != s_->vsync) {
    SDL_RenderSetVSync(s_->renderer, vsync ? 1 : 0);
    s_->vsync = vsync;
  }
  SDL_RenderPresent(s_->renderer);
}

void SdlBackend::SetColor(int r, int g, int b) {
  s_->r = static_cast<Uint8>(std::clamp(r, 0, 255));
  s_->g = static_cast<Uint8>(std::clamp(g, 0, 255));
  s_->b = static_cast<Uint8>(std::clamp(b, 0, 255));
}

void SdlBackend::SetScale(float sx, float sy) {
  s_->scaleX = sx;
  s_->scaleY = sy;
}

}  // namespace

Result<std::shared_ptr<GraphicsBackend>> OpenSdlWindow(const WindowRequest& request) {
  auto backend = std::make_shared<SdlBackend>();
  if (Result<void> opened = backend->Open(request); !opened) return opened.error();
  return std::shared_ptr<GraphicsBackend>(std::move(backend));
}
