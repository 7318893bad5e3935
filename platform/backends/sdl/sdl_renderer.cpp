// The renderer choice: OpenGL drivers probed in a child process, then the first driver that
// draws in hardware, else SDL's software renderer.
#include "platform/backends/sdl/sdl_renderer.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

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

}  // namespace

// The OpenGL drivers are tried in a child process, because a driver once loaded stays in the
// process with its memory and, for llvmpipe, a thread per core (bench/peak_memory.sh shows the
// program's peak with OpenGL forced beside the one on the start-up choice). When the child gives
// no answer, every OpenGL driver counts as software, which leaves the software renderer: slower
// at worst, never broken.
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

bool IsSoftwareRasterizer(const std::string& glRenderer) {
  std::string name = Lower(glRenderer);
  for (const char* rasterizer : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
    if (name.find(rasterizer) != std::string::npos) return true;
  }
  return false;
}
