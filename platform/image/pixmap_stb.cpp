// BMP and TGA pixel decoding through stb_image (Debian's libstb-dev), compiled here with only
// those two loaders and every symbol kept private to this file.
#include <climits>
#include <cstdlib>
#include <new>
#include <string_view>

#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "platform/image/pixmap_decoders.h"

// stb_image takes the length as an int, so files over INT_MAX bytes are refused. Asking for 4
// channels makes stb return RGBA whatever the file holds.
OpenedReader DecodeWithStb(std::span<const unsigned char> bytes, const char* format) {
  if (bytes.size() > INT_MAX) return PixmapError(ErrorKind::TooLarge, format, "file too large");
  int width = 0;
  int height = 0;
  int channels = 0;
  stbi_uc* rgba = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width,
                                        &height, &channels, 4);
  if (!rgba) {
    const char* reason = stbi_failure_reason();
    std::string_view why = reason ? reason : "not decodable";
    // Only stb's "outofmem" reason counts as memory running out; any other failure is reported as
    // corrupt data.
    ErrorKind kind = why == "outofmem" ? ErrorKind::OutOfMemory : ErrorKind::Corrupt;
    return PixmapError(kind, format, why);
  }
  if (Result<void> size = CheckImageSize(format, width, height); !size) {
    stbi_image_free(rgba);
    return size.error();
  }
  std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // nothrow new, so a failed allocation is reported as OutOfMemory and stb's buffer is still
  // freed.
  std::unique_ptr<std::uint32_t[]> pixels(new (std::nothrow) std::uint32_t[count]);
  if (!pixels) {
    stbi_image_free(rgba);
    return PixmapError(ErrorKind::OutOfMemory, format, "out of memory");
  }
  for (std::size_t i = 0; i < count; ++i) {
    const stbi_uc* p = rgba + i * 4;
    // Repacks each RGBA byte quad into one ARGB word: R=0x11, G=0x22, B=0x33, A=0xFF becomes
    // 0xFF112233.
    pixels[i] = (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) |
                (std::uint32_t{p[1]} << 8) | std::uint32_t{p[2]};
  }
  stbi_image_free(rgba);
  return std::unique_ptr<PixmapReader>(
      std::make_unique<WholeImageReader>(width, height, std::move(pixels)));
}
