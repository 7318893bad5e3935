// Image files decoded to 32-bit ARGB pixels (alpha in the top byte, 255 where the image has none):
// PNG through libpng, JPEG (CMYK and YCCK too) through libjpeg, BMP and TGA through stb_image,
// run-length BMP through SDL2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <optional>
#include <string>

#include "platform/core/result.h"

// Largest image accepted: a header that claims more fails before anything is allocated.
constexpr int kPixmapMaxSide = 1 << 20;
constexpr std::int64_t kPixmapMaxPixels = std::int64_t{1} << 28;

class TPixmap {
 public:
  TPixmap(int width, int height);  // pixel values undefined until written

  const int width;
  const int height;

  // The ARGB value of the pixel in column x, row y (row 0 at the top).
  std::uint32_t ReadPixel(int x, int y) const {
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)];
  }
  std::uint32_t* Row(int y) {
    return pixels_.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
  }
  const std::uint32_t* Row(int y) const {
    return pixels_.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
  }

 private:
  std::unique_ptr<std::uint32_t[]> pixels_;
};

// Decodes an image row by row, top row first, so a caller need not hold the whole image.
// A reader that failed once refuses every later call with the same error.
class PixmapReader {
 public:
  virtual ~PixmapReader() = default;
  int Width() const { return width_; }
  int Height() const { return height_; }
  int RowsRead() const { return next_row_; }

  // Decodes the next `rows` rows into `out` (rows * Width() values). Delivering the last row
  // also checks the rest of the file, so success for it means the whole file decoded cleanly.
  // Memory running short while decoding is an OutOfMemory failure, never an exception.
  Result<void> ReadRows(std::uint32_t* out, int rows);

 protected:
  PixmapReader(int width, int height) : width_(width), height_(height) {}
  // Decodes rows [first, first + rows); `last` is set for the call that ends the image.
  virtual Result<void> DecodeRows(std::uint32_t* out, int first, int rows, bool last) = 0;

 private:
  int width_;
  int height_;
  int next_row_ = 0;
  std::optional<Error> failure_;
};

// Failures name the part that failed in their message ("PNG: IDAT: CRC error") and say what
// kind of failure it is: NotFound, NotAFile, Unsupported, Corrupt, Truncated, TooLarge,
// OutOfMemory or Io.

// Opens the image at `path`: a regular file only (a directory, FIFO or device fails at once).
Result<std::unique_ptr<PixmapReader>> OpenPixmap(const std::string& path);
// The same over bytes in memory, which must outlive the reader.
Result<std::unique_ptr<PixmapReader>> OpenPixmapInMemory(std::span<const unsigned char> bytes);

// The whole image at `path`.
Result<std::shared_ptr<TPixmap>> LoadPixmap(const std::string& path);
Result<std::shared_ptr<TPixmap>> LoadPixmapFromMemory(std::span<const unsigned char> bytes);
