// The image decoders behind OpenPixmap, one per format, and the checks they share.
// Internal to the pixmap module.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/image/pixmap.h"
#include "platform/image/pixmap_source.h"

using OpenedReader = Result<std::unique_ptr<PixmapReader>>;

OpenedReader OpenPngReader(std::unique_ptr<ByteSource> source);
OpenedReader OpenJpegReader(std::unique_ptr<ByteSource> source);
OpenedReader OpenBmpReader(std::unique_ptr<ByteSource> source);
OpenedReader OpenTgaReader(std::unique_ptr<ByteSource> source);

// Decodes a whole BMP or TGA file that has passed its format's checks; `format` names the
// decoder in error messages.
OpenedReader DecodeWithStb(std::span<const unsigned char> bytes, const char* format);

// Decodes a run-length BMP (RLE8 or RLE4, bottom-up) whose header has passed the BMP checks and
// whose palette holds `palette_entries` colours.
OpenedReader DecodeRunLengthBmp(std::span<const unsigned char> file, std::uint32_t palette_entries);

// A failure of the part of the loader named `part`, the format for a decoder: "BMP: palette
// missing".
inline Error PixmapError(ErrorKind kind, std::string_view part, std::string_view what) {
  return WithContext(part, Error{kind, std::string(what)});
}
// The BMP decoders' failure: it and its run-length part (pixmap_bmp_rle.cpp) fail as "BMP".
inline Error BmpError(ErrorKind kind, std::string_view what) {
  return PixmapError(kind, "BMP", what);
}

// Every byte of a file that a decoder takes whole (BMP, TGA), refused as TooLarge when it is
// larger than the largest image allowed could be with 4 bytes a pixel and 1 MiB of headers.
Result<std::span<const unsigned char>> WholeImageFile(ByteSource& source, const char* format);

// Whether an image of this size may be decoded: TooLarge (or Corrupt for no pixels) if not.
Result<void> CheckImageSize(const char* format, std::int64_t width, std::int64_t height);

// A reader over a whole image already decoded into ARGB pixels.
class WholeImageReader : public PixmapReader {
 public:
  WholeImageReader(int width, int height, std::unique_ptr<std::uint32_t[]> pixels)
      : PixmapReader(width, height), pixels_(std::move(pixels)) {}

 protected:
  Result<void> DecodeRows(std::uint32_t* out, int first, int rows, bool last) override;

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
