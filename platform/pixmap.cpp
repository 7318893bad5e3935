// TPixmap, the row reader's bookkeeping, and OpenPixmap: picks the decoder from the first bytes
// (PNG, JPEG and BMP have signatures; anything else is tried as TGA, which has none).
#include "platform/pixmap.h"

#include <algorithm>
#include <cstring>

#include "platform/pixmap_decoders.h"

// The pixels are left uninitialised, for the reader to fill; w * h is multiplied in size_t.
TPixmap::TPixmap(int w, int h)
    : width(w), height(h),
      pixels_(std::make_unique_for_overwrite<std::uint32_t[]>(static_cast<std::size_t>(w) *
                                                              static_cast<std::size_t>(h))) {}

// An error is sticky: once set, every later call fails at once. rows must lie in 0..height -
// next_row. With height 10 and next_row 7, asking for 3 rows sets last. On failure next_row stays
// put, and a decoder that gives no reason gets a generic one.
bool PixmapReader::ReadRows(std::uint32_t* out, int rows) {
  if (!error_.empty()) return false;
  if (rows < 0 || rows > height_ - next_row_) {
    error_ = "pixmap: rows asked for beyond the last row";
    return false;
  }
  if (rows == 0) return true;
  bool last = next_row_ + rows == height_;
  if (!DecodeRows(out, next_row_, rows, last, error_)) {
    if (error_.empty()) error_ = "pixmap: decoding failed";
    return false;
  }
  next_row_ += rows;
  return true;
}

// Copies rows starting at first from the decoded image; after the last row the pixels are freed,
// since ReadRows allows no row to be read again.
bool WholeImageReader::DecodeRows(std::uint32_t* out, int first, int rows, bool last,
                                  std::string&) {
  auto w = static_cast<std::size_t>(Width());
  std::memcpy(out, pixels_.get() + static_cast<std::size_t>(first) * w,
              static_cast<std::size_t>(rows) * w * sizeof(std::uint32_t));
  if (last) pixels_.reset();
  return true;
}

std::string CheckImageSize(const char* format, std::int64_t width, std::int64_t height) {
  // Returns an empty string when the size is allowed, else the reason prefixed by format.
  if (width <= 0 || height <= 0) return std::string(format) + ": image has no pixels";
  if (width > kPixmapMaxSide || height > kPixmapMaxSide || width * height > kPixmapMaxPixels) {
    return std::string(format) + ": image of " + std::to_string(width) + " x " +
           std::to_string(height) + " pixels is larger than allowed";
  }
  return {};
}

namespace {

bool StartsWith(std::span<const unsigned char> head, std::string_view magic) {
  return head.size() >= magic.size() && std::memcmp(head.data(), magic.data(), magic.size()) == 0;
}

// Signatures are tested in order: PNG, JPEG, BMP. Anything else goes to the TGA decoder, which has
// no signature of its own. A source with no head bytes fails as empty.
PixmapReaderResult OpenSource(std::unique_ptr<ByteSource> source) {
  std::span<const unsigned char> head = source->Head();
  if (head.empty()) return {nullptr, "file: empty"};
  if (StartsWith(head, "\x89PNG")) return OpenPngReader(std::move(source));
  if (StartsWith(head, "\xFF\xD8\xFF")) return OpenJpegReader(std::move(source));
  if (StartsWith(head, "BM")) return OpenBmpReader(std::move(source));
  return OpenTgaReader(std::move(source));
}

// Reads every row in one ReadRows call, so a reader holding a whole decoded image frees it right
// away.
PixmapResult ReadWhole(PixmapReaderResult opened) {
  if (!opened.reader) return {nullptr, std::move(opened.error)};
  PixmapReader& reader = *opened.reader;
  auto pixmap = std::make_shared<TPixmap>(reader.Width(), reader.Height());
  if (!reader.ReadRows(pixmap->Row(0), reader.Height())) return {nullptr, reader.Error()};
  return {std::move(pixmap), {}};
}

}  // namespace

// The file source is opened first; its failure reason is passed on as it stands.
PixmapReaderResult OpenPixmap(const std::string& path) {
  std::string error;
  std::unique_ptr<ByteSource> source = OpenFileSource(path, error);
  if (!source) return {nullptr, std::move(error)};
  return OpenSource(std::move(source));
}

PixmapReaderResult OpenPixmapInMemory(std::span<const unsigned char> bytes) {
  return OpenSource(MemorySource(bytes));
}

PixmapResult LoadPixmap(const std::string& path) { return ReadWhole(OpenPixmap(path)); }

PixmapResult LoadPixmapFromMemory(std::span<const unsigned char> bytes) {
  return ReadWhole(OpenPixmapInMemory(bytes));
}
