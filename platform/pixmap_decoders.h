// The image decoders behind OpenPixmap, one per format, and the checks they share.
// Internal to the pixmap module.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/pixmap.h"
#include "platform/pixmap_source.h"

PixmapReaderResult OpenPngReader(std::unique_ptr<ByteSource> source);
PixmapReaderResult OpenJpegReader(std::unique_ptr<ByteSource> source);
PixmapReaderResult OpenBmpReader(std::unique_ptr<ByteSource> source);
PixmapReaderResult OpenTgaReader(std::unique_ptr<ByteSource> source);

// Decodes a whole BMP or TGA file that has passed its format's checks; `format` names the
// decoder in error messages.
PixmapReaderResult DecodeWithStb(std::span<const unsigned char> bytes, const char* format);

// Empty when an image of this size may be decoded, else the reason, prefixed by `format`.
std::string CheckImageSize(const char* format, std::int64_t width, std::int64_t height);

// A reader over a whole image already decoded into ARGB pixels.
class WholeImageReader : public PixmapReader {
 public:
  WholeImageReader(int width, int height, std::unique_ptr<std::uint32_t[]> pixels)
      : PixmapReader(width, height), pixels_(std::move(pixels)) {}

 protected:
  bool DecodeRows(std::uint32_t* out, int first, int rows, bool last, std::string& error) override;

 private:
  std::unique_ptr<std::uint32_t[]> pixels_;
};

inline std::uint32_t LoadLe16(std::span<const unsigned char> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8));
}
inline std::uint32_t LoadLe32(std::span<const unsigned char> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
