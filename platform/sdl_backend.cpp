// SdlBackend: window, renderer choice, glyph drawing from one atlas texture per font, event
// translation and tick timers. All of its state lives in SdlBackend::State.
#include "platform/sdl_backend.h"

#include <SDL2/SDL.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <list>
#include <vector>

#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/graphics_backend.h"
#include "platform/sdl_keys.h"

namespace {

// One font's atlas as textures: coverage for alpha blending, made on first use; a thresholded
// copy for mask blending, made only if that mode draws.
struct FontTextures {
  std::weak_ptr<TImageFont> font;
  const TImageFont* key = nullptr;
  SDL_Texture* coverage = nullptr;
  SDL_Texture* mask = nullptr;
};

// A running timer. The SDL timer thread owns nextDue; the slot lives until the back end closes,
// because a callback may still be running when SDL_RemoveTimer returns.
struct TimerSlot {
  int id = 0;
  Uint32 eventType = 0;
  Uint64 periodMillis = 0;
  Uint64 nextDue = 0;
  SDL_TimerID sdlId = 0;
};

// Posts one tick to the main thread and asks to be called again at the next multiple of the
// period from the start, so late wake-ups do not add up to a slower rate.
Uint32 PostTick(Uint32 /*interval*/, void* param) {
  auto* slot = static_cast<TimerSlot*>(param);
  SDL_Event event{};
  event.type = slot->eventType;
  event.user.code = slot->id;
  SDL_PushEvent(&event);
  Uint64 now = SDL_GetTicks64();
  slot->nextDue += slot->periodMillis;
  if (slot->nextDue <= now) slot->nextDue = now + slot->periodMillis;  // fell a period behind
  return static_cast<Uint32>(slot->nextDue - now);
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// GL_RENDERER of the OpenGL context that the renderer just made current.
std::string CurrentGlRenderer() {
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return {};
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* name = getString(kGlRenderer);
  return name ? reinterpret_cast<const char*>(name) : std::string();
}

bool IsOpenGl(const char* driver) {
  return std::string_view(driver).starts_with("opengl");
}

// True when the OpenGL driver at `index` draws through a software rasterizer, asked on a
// hidden window of its own.
bool DrawsInSoftware(int index) {
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
  if (!probe) return true;
  bool software = true;
  if (SDL_Renderer* renderer = SDL_CreateRenderer(probe, index, SDL_RENDERER_ACCELERATED)) {
    software = IsSoftwareRasterizer(CurrentGlRenderer());
    SDL_DestroyRenderer(renderer);
  }
  SDL_DestroyWindow(probe);
  return software;
}

// For every render driver: 'S' when it is an OpenGL driver drawing in software, else 'H'. The
// OpenGL drivers are tried in a child process, because a driver once loaded stays in the
// process: llvmpipe alone keeps some 80 MB and a thread per core. Runs before SDL starts in
// this process. When the child gives no answer, every OpenGL driver counts as software, which
// leaves the software renderer: slower at worst, never broken.
std::string ProbeOpenGlDrivers() {
  int drivers = SDL_GetNumRenderDrivers();
  std::string verdicts(static_cast<std::size_t>(std::max(drivers, 0)), 'H');
  bool anyOpenGl = false;
  for (int i = 0; i < drivers; ++i) {
    SDL_RendererInfo info{};
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && IsOpenGl(info.name)) {
      verdicts[static_cast<std::size_t>(i)] = 'S';
      anyOpenGl = true;
    }
  }
  if (!anyOpenGl) return verdicts;
  int fds[2];
  if (pipe(fds) != 0) return verdicts;
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    std::string answer = verdicts;
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
      for (int i = 0; i < drivers; ++i) {
        if (answer[static_cast<std::size_t>(i)] == 'S' && !DrawsInSoftware(i)) {
          answer[static_cast<std::size_t>(i)] = 'H';
        }
      }
      ssize_t written = write(fds[1], answer.data(), answer.size());
      (void)written;
    }
    _exit(0);
  }
  close(fds[1]);
  if (child < 0) {
    close(fds[0]);
    return verdicts;
  }
  std::string answer(verdicts.size(), '\0');
  std::size_t got = 0;
  pollfd readable{fds[0], POLLIN, 0};
  while (got < answer.size() && poll(&readable, 1, 10000) > 0) {
    ssize_t n = read(fds[0], answer.data() + got, answer.size() - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fds[0]);
  if (got < answer.size()) kill(child, SIGKILL);  // silent or hung: stop it and go on
  waitpid(child, nullptr, 0);
  return got == answer.size() ? answer : verdicts;
}

struct ChosenRenderer {
  SDL_Renderer* renderer = nullptr;
  std::string name;
};

// Tries the hardware drivers in SDL's order, skipping OpenGL drivers that draw in software, then
// the software renderer. SDL's own SDL_RENDER_DRIVER hint, when set, picks a driver by name and
// is taken as it is.
Result<ChosenRenderer> ChooseRenderer(SDL_Window* window, const std::string& openGlVerdicts) {
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  std::string refusal;  // why the last driver tried could not start
  const char* hinted = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  std::string wanted = hinted ? Lower(hinted) : std::string();
  int drivers = SDL_GetNumRenderDrivers();
  int software = -1;
  for (int i = 0; i < drivers; ++i) {
    SDL_RendererInfo info{};
    if (SDL_GetRenderDriverInfo(i, &info) != 0) continue;
    if (!wanted.empty() && Lower(info.name) != wanted) continue;
    if (std::string_view(info.name) == "software") {
      software = i;
      continue;
    }
    if (wanted.empty() && openGlVerdicts.at(static_cast<std::size_t>(i)) == 'S') continue;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, i, SDL_RENDERER_ACCELERATED);
    if (!renderer) {
      refusal = SDL_GetError();
      continue;
    }
    return ChosenRenderer{renderer, info.name};
  }
  if (software < 0) {
    return Error{ErrorKind::Unavailable,
                 refusal.empty() ? "no renderer is available" : refusal};
  }
  // Without this hint SDL puts the software renderer's frame through OpenGL when it can.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Renderer* renderer = SDL_CreateRenderer(window, software, SDL_RENDERER_SOFTWARE);
  if (!renderer) return Error{ErrorKind::Unavailable, SDL_GetError()};
  return ChosenRenderer{renderer, "software"};
}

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

// Only the desktop window systems: without a display SDL would otherwise fall back to its
// offscreen driver and run with a window nobody can see. Wayland is tried only where its
// runtime folder is set, since its library complains on stderr otherwise. SDL's own
// SDL_VIDEODRIVER hint, when set, is taken as it is.
void ChooseVideoDrivers() {
  const char* hinted = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (hinted && *hinted) return;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("XDG_RUNTIME_DIR") ? "x11,wayland" : "x11");
}

std::string NoDisplayReason(const char* sdlError) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    return "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  }
  return std::string("no display could be opened (") + sdlError + ")";
}

int MouseButton(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    default: return 0;
  }
}

class SdlBackend final : public GraphicsBackend {
 public:
  SdlBackend() : s_(std::make_unique<State>()) {}
  ~SdlBackend() override;
  Result<void> Open(const WindowRequest& request);

  void Cls() override;
  void Flip(int sync) override;
  void SetColor(int r, int g, int b) override;
  void SetAlpha(float alpha) override;
  void SetScale(float sx, float sy) override;
  void SetBlend(int mode) override;
  void SetImageFont(const std::shared_ptr<TImageFont>& font) override;
  void DrawText(std::string_view text, float x, float y) override;

  std::optional<SystemEvent> PollEvent() override;
  Result<SystemEvent> WaitEvent() override;
  Result<int> StartTimer(int periodMillis) override;
  void StopTimer(int id) override;
  std::string RendererName() const override { return s_->rendererName; }

 private:
  struct State {
    bool sdlStarted = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::string rendererName;
    bool vsync = false;
    Uint32 tickEventType = 0;
    Uint64 lastPump = 0;
    Uint64 pumpSpacing = SDL_GetPerformanceFrequency() / 2000;  // half a millisecond
    // The drawing state; a new window starts with mask blending, opaque white, scale 1 and
    // the default font.
    Uint8 r = 255, g = 255, b = 255;
    float alpha = 1.0f;
    float scaleX = 1.0f, scaleY = 1.0f;
    int blend = MASKBLEND;
    std::shared_ptr<TImageFont> font;
    std::vector<FontTextures> textures;
    std::list<TimerSlot> timers;
    int nextTimerId = 1;
  };

  SDL_Texture* AtlasFor(const std::shared_ptr<TImageFont>& font, bool mask);
  SystemEvent Translate(const SDL_Event& in) const;

  std::unique_ptr<State> s_;
};

SdlBackend::~SdlBackend() {
  for (TimerSlot& slot : s_->timers) {
    if (slot.sdlId) SDL_RemoveTimer(slot.sdlId);
  }
  for (FontTextures& t : s_->textures) {
    if (t.coverage) SDL_DestroyTexture(t.coverage);
    if (t.mask) SDL_DestroyTexture(t.mask);
  }
  if (s_->renderer) SDL_DestroyRenderer(s_->renderer);
  if (s_->window) SDL_DestroyWindow(s_->window);
  // Stops the timer thread before the slots it reads are freed with the state.
  if (s_->sdlStarted) SDL_Quit();
}

Result<void> SdlBackend::Open(const WindowRequest& request) {
  ChooseVideoDrivers();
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

void SdlBackend::SetAlpha(float alpha) { s_->alpha = alpha; }

void SdlBackend::SetScale(float sx, float sy) {
  s_->scaleX = sx;
  s_->scaleY = sy;
}

void SdlBackend::SetBlend(int mode) { s_->blend = mode; }

void SdlBackend::SetImageFont(const std::shared_ptr<TImageFont>& font) { s_->font = font; }

SDL_Texture* SdlBackend::AtlasFor(const std::shared_ptr<TImageFont>& font, bool mask) {
  auto& textures = s_->textures;
  // Fonts that are gone give their textures back first, so a new font at a reused address
  // never finds an old atlas.
  for (auto it = textures.begin(); it != textures.end();) {
    if (it->font.expired()) {
      if (it->coverage) SDL_DestroyTexture(it->coverage);
      if (it->mask) SDL_DestroyTexture(it->mask);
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
  if (!texture) texture = MakeAtlasTexture(s_->renderer, *font, mask);
  return texture;
}

void SdlBackend::DrawText(std::string_view text, float x, float y) {
  std::shared_ptr<TImageFont> font = s_->font ? s_->font : DefaultFont();
  if (!font) return;
  bool mask = s_->blend == MASKBLEND;
  SDL_Texture* atlas = AtlasFor(font, mask);
  if (!atlas) return;
  float alpha = mask ? 1.0f : std::clamp(s_->alpha, 0.0f, 1.0f);
  SDL_SetTextureColorMod(atlas, s_->r, s_->g, s_->b);
  SDL_SetTextureAlphaMod(atlas, static_cast<Uint8>(std::lround(alpha * 255.0)));
  const double sx = s_->scaleX, sy = s_->scaleY;
  int pen = 0;
  for (unsigned char c : text) {
    const FontGlyph& g = font->glyphs[c];
    if (g.width > 0 && g.height > 0) {
      SDL_Rect source{g.atlasX, g.atlasY, g.width, g.height};
      SDL_FRect target{static_cast<float>(x + (pen + g.left) * sx),
                       static_cast<float>(y + (font->ascent - g.top) * sy),
                       static_cast<float>(g.width * sx), static_cast<float>(g.height * sy)};
      SDL_RenderCopyF(s_->renderer, atlas, &source, &target);
    }
    pen += g.advance;
  }
}

SystemEvent SdlBackend::Translate(const SDL_Event& in) const {
  SystemEvent out;
  switch (in.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      out.code = VirtualKeyFromSdl(in.key.keysym.sym);
      if (out.code != 0) {
        out.kind = in.type == SDL_KEYDOWN ? SystemEvent::Kind::KeyDown : SystemEvent::Kind::KeyUp;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      out.code = MouseButton(in.button.button);
      out.x = in.button.x;
      out.y = in.button.y;
      out.kind = in.type == SDL_MOUSEBUTTONDOWN ? SystemEvent::Kind::MouseDown
                                                : SystemEvent::Kind::MouseUp;
      break;
    case SDL_MOUSEMOTION:
      out.kind = SystemEvent::Kind::MouseMove;
      out.x = in.motion.x;
      out.y = in.motion.y;
      break;
    case SDL_WINDOWEVENT:
      if (in.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
          in.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        out.kind = SystemEvent::Kind::FocusChange;
      } else if (in.window.event == SDL_WINDOWEVENT_CLOSE) {
        out.kind = SystemEvent::Kind::CloseRequest;
      }
      break;
    case SDL_QUIT:
      out.kind = SystemEvent::Kind::CloseRequest;
      break;
    default:
      if (in.type == s_->tickEventType) {
        out.kind = SystemEvent::Kind::TimerTick;
        out.code = in.user.code;
      }
      break;
  }
  return out;
}

std::optional<SystemEvent> SdlBackend::PollEvent() {
  // Reading the X connection costs a system call, and the input layer polls before every one
  // of the some 260 input reads of a frame. So the system is asked at most every half
  // millisecond; in between, only what SDL has queued already (timer ticks included) is taken.
  Uint64 now = SDL_GetPerformanceCounter();
  if (now - s_->lastPump >= s_->pumpSpacing) {
    SDL_PumpEvents();
    s_->lastPump = now;
  }
  SDL_Event in;
  if (SDL_PeepEvents(&in, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1) {
    return std::nullopt;
  }
  return Translate(in);
}

Result<SystemEvent> SdlBackend::WaitEvent() {
  SDL_Event in;
  if (!SDL_WaitEvent(&in)) return Error{ErrorKind::Unavailable, SDL_GetError()};
  s_->lastPump = SDL_GetPerformanceCounter();
  return Translate(in);
}

Result<int> SdlBackend::StartTimer(int periodMillis) {
  if (periodMillis <= 0) return Error{ErrorKind::Unsupported, "the period must be at least 1 ms"};
  TimerSlot& slot = s_->timers.emplace_back();
  slot.id = s_->nextTimerId++;
  slot.eventType = s_->tickEventType;
  slot.periodMillis = static_cast<Uint64>(periodMillis);
  slot.nextDue = SDL_GetTicks64() + slot.periodMillis;
  slot.sdlId = SDL_AddTimer(static_cast<Uint32>(periodMillis), PostTick, &slot);
  if (slot.sdlId == 0) {
    Error refused{ErrorKind::Unavailable, SDL_GetError()};
    s_->timers.pop_back();
    return refused;
  }
  return slot.id;
}

void SdlBackend::StopTimer(int id) {
  for (TimerSlot& slot : s_->timers) {
    if (slot.id == id && slot.sdlId) {
      SDL_RemoveTimer(slot.sdlId);
      slot.sdlId = 0;
    }
  }
}

}  // namespace

bool IsSoftwareRasterizer(const std::string& glRenderer) {
  std::string name = Lower(glRenderer);
  for (const char* rasterizer : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
    if (name.find(rasterizer) != std::string::npos) return true;
  }
  return false;
}

Result<std::shared_ptr<GraphicsBackend>> OpenSdlWindow(const WindowRequest& request) {
  auto backend = std::make_shared<SdlBackend>();
  if (Result<void> opened = backend->Open(request); !opened) return opened.error();
  return std::shared_ptr<GraphicsBackend>(std::move(backend));
}
