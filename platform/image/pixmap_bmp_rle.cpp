// Run-length BMPs (RLE8, RLE4) through SDL2's BMP reader, which needs no subsystem initialised.
// SDL gives an 8-bit palette surface; its indices become ARGB here through the palette.
// SDL2 is loaded when the first such file is met, not when a program starts: linked in, it
// brought some fifty libraries (sound, X11, Wayland) whose loading took about 20 ms of every run
// of a console tool that seldom meets such a file.
#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/image/pixmap_decoders.h"

namespace {

constexpr std::size_t kColoursUsedAt = 46;  // in the file, within a header of 40 bytes or more
constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

// The functions of SDL2 used here; `loaded` false, with the reason in `why`, when the library
// or one of them could not be found.
struct Sdl {
  bool loaded = false;
  std::string why;
  SDL_RWops* (*RWFromConstMem)(const void*, int) = nullptr;
  SDL_Surface* (*LoadBMP_RW)(SDL_RWops*, int) = nullptr;
  void (*FreeSurface)(SDL_Surface*) = nullptr;
  const char* (*GetError)() = nullptr;
};

template <class Function>
bool Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

// Loaded once for the process, on whichever thread first needs it; never unloaded.
const Sdl& LoadedSdl() {
  static const Sdl sdl = [] {
    Sdl s;
    void* library = dlopen(kSdlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* error = dlerror();
      s.why = std::string("cannot load ") + kSdlLibrary + (error ? std::string(": ") + error : "");
      return s;
    }
    s.loaded = Find(library, "SDL_RWFromConstMem", s.RWFromConstMem) &&
               Find(library, "SDL_LoadBMP_RW", s.LoadBMP_RW) &&
               Find(library, "SDL_FreeSurface", s.FreeSurface) && Find(library, "SDL_GetError", s.GetError);
    if (!s.loaded) s.why = std::string(kSdlLibrary) + " lacks a function of its BMP reader";
    return s;
  }();
  return sdl;
}

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { LoadedSdl().FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// SDL stops on the first byte it cannot read: a stream without its end-of-bitmap mark.
Error SdlFailure() {
  std::string why = LoadedSdl().GetError();
  if (why.find("memory") != std::string::npos) return BmpError(ErrorKind::OutOfMemory, why);
  return BmpError(ErrorKind::Truncated, "run-length data ends before its end-of-bitmap mark (" +
                                            why + ")");
}

}  // namespace

OpenedReader DecodeRunLengthBmp(std::span<const unsigned char> file,
                                std::uint32_t palette_entries) {
  // SDL reads as many colours as the header says, or 2^bits for none: the count the palette
  // really holds is written into a copy.
  std::vector<unsigned char> copy(file.begin(), file.end());
  for (int i = 0; i < 4; ++i) {
    copy[kColoursUsedAt + static_cast<std::size_t>(i)] =
        static_cast<unsigned char>(palette_entries >> (8 * i));
  }
  const Sdl& sdl = LoadedSdl();
  if (!sdl.loaded) return BmpError(ErrorKind::Unavailable, "run-length BMPs need SDL2: " + sdl.why);
  SDL_RWops* bytes = sdl.RWFromConstMem(copy.data(), static_cast<int>(copy.size()));
  if (!bytes) return SdlFailure();
  Surface surface(sdl.LoadBMP_RW(bytes, 1));
  if (!surface) return SdlFailure();
  const SDL_Palette* palette = surface->format->palette;
  if (surface->format->format != SDL_PIXELFORMAT_INDEX8 || !palette) {
    return BmpError(ErrorKind::Unsupported, "run-length image decoded to an unexpected layout");
  }

  // Indices past the palette are black, as if the palette were filled up with zeros.
  std::uint32_t colours[256];
  std::fill(std::begin(colours), std::end(colours), 0xFF000000u);
  for (int i = 0; i < std::min(palette->ncolors, 256); ++i) {
    const SDL_Color& c = palette->colors[i];
    colours[i] = 0xFF000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
  }
  auto width = static_cast<std::size_t>(surface->w);
  auto height = static_cast<std::size_t>(surface->h);
  std::unique_ptr<std::uint32_t[]> pixels(new (std::nothrow) std::uint32_t[width * height]);
  if (!pixels) return BmpError(ErrorKind::OutOfMemory, "out of memory");
  for (std::size_t y = 0; y < height; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) +
                      y * static_cast<std::size_t>(surface->pitch);
    std::uint32_t* out = pixels.get() + y * width;
    for (std::size_t x = 0; x < width; ++x) out[x] = colours[row[x]];
  }
  return std::unique_ptr<PixmapReader>(std::make_unique<WholeImageReader>(
      surface->w, surface->h, std::move(pixels)));
}
