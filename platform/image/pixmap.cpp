// TPixmap, the row reader's bookkeeping, and OpenPixmap: picks the decoder from the first bytes
// (PNG, JPEG and BMP have signatures; anything else is tried as TGA, which has none).
#include "platform/image/pixmap.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/image/pixmap_decoders.h"

// The pixels are left unwritten. The size is multiplied in size_t, so 65536 x 65536 does not
// overflow int.
TPixmap::TPixmap(int w, int h)
    : width(w), height(h),
      pixels_(std::make_unique_for_overwrite<std::uint32_t[]>(static_cast<std::size_t>(w) *
                                                              static_cast<std::size_t>(h))) {}

namespace {

// Runs one step of opening or decoding; memory running short in it is that load's failure.
template <class T, class Step>
Result<T> GuardingMemory(Step step) {
  // Only std::bad_alloc becomes a result here; any other exception passes through to the caller.
  try {
    return step();
  } catch (const std::bad_alloc&) {
    return PixmapError(ErrorKind::OutOfMemory, "pixmap", "out of memory while decoding");
  }
}

}  // namespace

Result<void> PixmapReader::ReadRows(std::uint32_t* out, int rows) {
  // A stored failure is sticky: every later call returns it without decoding again.
  if (failure_) return *failure_;
  // Written as a subtraction so that next_row_ + rows cannot overflow. With height 10 and 4 rows
  // read, asking for 7 fails, and that bad request also poisons the reader.
  if (rows < 0 || rows > height_ - next_row_) {
    failure_ =
        PixmapError(ErrorKind::Unsupported, "pixmap", "rows asked for beyond the last row");
    return *failure_;
  }
  if (rows == 0) return {};
  // With height 10 and 6 rows read, a call for 4 rows ends the image and sets last; a call for 3
  // rows does not.
  bool last = next_row_ + rows == height_;
  Result<void> decoded =
      GuardingMemory<void>([&] { return DecodeRows(out, next_row_, rows, last); });
  if (!decoded) {
    failure_ = decoded.error();
    return decoded;
  }
  // The position moves only after a success, so a failed call leaves RowsRead unchanged.
  next_row_ += rows;
  return {};
}

Result<void> WholeImageReader::DecodeRows(std::uint32_t* out, int first, int rows, bool last) {
  auto w = static_cast<std::size_t>(Width());
  std::memcpy(out, pixels_.get() + static_cast<std::size_t>(first) * w,
              static_cast<std::size_t>(rows) * w * sizeof(std::uint32_t));
  // The buffer is freed after the last row. A later call for more rows fails the range check, and
  // a call for 0 rows returns before reaching here.
  if (last) pixels_.reset();
  return {};
}

Result<void> CheckImageSize(const char* format, std::int64_t width, std::int64_t height) {
  if (width <= 0 || height <= 0) {
    return PixmapError(ErrorKind::Corrupt, format, "image has no pixels");
  }
  // Each side is at most 2^20, so the int64 product fits. 20000 x 20000 is 400,000,000, which is
  // above 2^28 (268,435,456), so it is TooLarge.
  if (width > kPixmapMaxSide || height > kPixmapMaxSide || width * height > kPixmapMaxPixels) {
    return PixmapError(ErrorKind::TooLarge, format,
                       "image of " + std::to_string(width) + " x " + std::to_string(height) +
                           " pixels is larger than allowed");
  }
  return {};
}

Result<std::span<const unsigned char>> WholeImageFile(ByteSource& source, const char* format) {
  // The limit is 2^28 pixels at 4 bytes each plus 1 MiB, which is 1 GiB + 1 MiB.
  if (source.Size() > static_cast<std::uint64_t>(kPixmapMaxPixels) * 4 + (1 << 20)) {
    return PixmapError(ErrorKind::TooLarge, format, "file too large");
  }
  return source.All();
}

namespace {

bool StartsWith(std::span<const unsigned char> head, std::string_view magic) {
  return head.size() >= magic.size() && std::memcmp(head.data(), magic.data(), magic.size()) == 0;
}

OpenedReader OpenSource(std::unique_ptr<ByteSource> source) {
  std::span<const unsigned char> head = source->Head();
  // An empty head is reported as Truncated before any signature is compared.
  if (head.empty()) return PixmapError(ErrorKind::Truncated, "file", "empty");
  if (StartsWith(head, "\x89PNG")) return OpenPngReader(std::move(source));
  if (StartsWith(head, "\xFF\xD8\xFF")) return OpenJpegReader(std::move(source));
  if (StartsWith(head, "BM")) return OpenBmpReader(std::move(source));
  // TGA has no signature, so every unrecognised file ends here and fails with the TGA decoder's
  // errors.
  return OpenTgaReader(std::move(source));
}

Result<std::shared_ptr<TPixmap>> ReadWhole(OpenedReader opened) {
  if (!opened) return opened.error();
  PixmapReader& reader = **opened;
  return GuardingMemory<std::shared_ptr<TPixmap>>([&]() -> Result<std::shared_ptr<TPixmap>> {
    // Rows are contiguous, so Row(0) spans the whole buffer for one ReadRows call of every row.
    auto pixmap = std::make_shared<TPixmap>(reader.Width(), reader.Height());
    if (Result<void> read = reader.ReadRows(pixmap->Row(0), reader.Height()); !read) {
      return read.error();
    }
    return pixmap;
  });
}

}  // namespace

OpenedReader OpenPixmap(const std::string& path) {
  return GuardingMemory<std::unique_ptr<PixmapReader>>([&]() -> OpenedReader {
    Result<std::unique_ptr<ByteSource>> source = OpenFileSource(path);
    if (!source) return source.error();
    return OpenSource(std::move(*source));
  });
}

OpenedReader OpenPixmapInMemory(std::span<const unsigned char> bytes) {
  return GuardingMemory<std::unique_ptr<PixmapReader>>(
      [&] { return OpenSource(MemorySource(bytes)); });
}

Result<std::shared_ptr<TPixmap>> LoadPixmap(const std::string& path) {
  return ReadWhole(OpenPixmap(path));
}

Result<std::shared_ptr<TPixmap>> LoadPixmapFromMemory(std::span<const unsigned char> bytes) {
  return ReadWhole(OpenPixmapInMemory(bytes));
}
