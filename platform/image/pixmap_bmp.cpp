// BMP: 1, 4, 8, 16, 24 and 32 bits a pixel, bit fields, run-length encoding (RLE8, RLE4), OS/2,
// V4 and V5 headers. The header is checked here (size, truncation). Run-length files go to SDL;
// for the others the layout is made the one stb_image expects: files whose pixel data does not
// follow the header and palette directly (colour masks or a gap between, as common paint programs
// write them) have the gap taken out, and OS/2 palettes are widened.
#include <algorithm>
#include <climits>
#include <vector>

#include "platform/image/pixmap_decoders.h"

namespace {

constexpr std::size_t kFileHeader = 14;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;
// Runs, line ends and jumps let a few bytes stand for many pixels, but a file that claims more
// than this many for each byte of its run-length data is not worth the memory it would take.
constexpr std::uint64_t kMostRunLengthPixelsPerByte = 1 << 16;

struct BmpLayout {
  std::uint32_t header_size = 0;  // of the info header
  std::int64_t width = 0;
  std::int64_t height = 0;        // positive for bottom-up rows, negative for top-down
  std::uint32_t bits = 0;
  std::uint32_t compression = 0;
  std::uint32_t palette_entries = 0;
  std::size_t masks_after_header = 0;  // 12 bytes of masks after a 40-byte header with bit fields
};

Result<void> Parse(std::span<const unsigned char> b, BmpLayout& bmp) {
  if (b.size() < kFileHeader + 12) return BmpError(ErrorKind::Truncated, "truncated header");
  bmp.header_size = LoadLe32(b, 14);
  switch (bmp.header_size) {
    case 12: case 40: case 56: case 108: case 124: break;
    default:
      return BmpError(ErrorKind::Unsupported,
                      "unknown header size " + std::to_string(bmp.header_size));
  }
  std::size_t end = kFileHeader + bmp.header_size;
  if (b.size() < end) return BmpError(ErrorKind::Truncated, "truncated header");
  if (bmp.header_size == 12) {
    bmp.width = LoadLe16(b, 18);
    bmp.height = LoadLe16(b, 20);
    bmp.bits = LoadLe16(b, 24);
  } else {
    bmp.width = static_cast<std::int32_t>(LoadLe32(b, 18));
    bmp.height = static_cast<std::int32_t>(LoadLe32(b, 22));
    bmp.bits = LoadLe16(b, 28);
    bmp.compression = LoadLe32(b, 30);
    if (bmp.compression == kBitFields && (bmp.header_size == 40 || bmp.header_size == 56)) {
      bmp.masks_after_header = 12;
    }
  }
  switch (bmp.bits) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default:
      return BmpError(ErrorKind::Unsupported,
                      "unsupported " + std::to_string(bmp.bits) + " bits a pixel");
  }
  bool run_length = (bmp.compression == kRle8 && bmp.bits == 8) ||
                    (bmp.compression == kRle4 && bmp.bits == 4);
  if (bmp.compression != 0 && bmp.compression != kBitFields && !run_length) {
    return BmpError(ErrorKind::Unsupported,
                    "unsupported compression " + std::to_string(bmp.compression) + " at " +
                        std::to_string(bmp.bits) + " bits a pixel");
  }
  if (run_length && bmp.height < 0) {
    return BmpError(ErrorKind::Corrupt, "run-length image stored top row first");
  }
  // The height is widened before its sign is dropped, so the lowest one is merely too large.
  std::int64_t rows = bmp.height < 0 ? -bmp.height : bmp.height;
  if (Result<void> size = CheckImageSize("BMP", bmp.width, rows); !size) return size;
  if (bmp.bits <= 8) {
    std::uint32_t used = bmp.header_size >= 40 ? LoadLe32(b, 46) : 0;
    bmp.palette_entries = used == 0 ? (1u << bmp.bits) : used;
    if (bmp.palette_entries > 256) {
      return BmpError(ErrorKind::Corrupt, "palette of more than 256 colours");
    }
  }
  return {};
}

// Colours a palette image may index: its palette is filled up to this many with black, since
// stb_image leaves entries past the palette undefined.
std::uint32_t IndexableColours(const BmpLayout& bmp) { return bmp.bits <= 8 ? 1u << bmp.bits : 0; }

// Builds a copy laid out as stb_image reads it: file header, info header (40 bytes for OS/2
// files), masks, palette of 4-byte entries filled up with black, then the pixel rows.
std::vector<unsigned char> Relayout(std::span<const unsigned char> b, const BmpLayout& bmp,
                                    std::size_t palette_at, std::size_t pixels_at) {
  bool os2 = bmp.header_size == 12;
  std::vector<unsigned char> out;
  out.reserve(b.size());
  out.insert(out.end(), b.begin(), b.begin() + kFileHeader);
  if (os2) {
    unsigned char info[40] = {40};
    auto put32 = [&](std::size_t at, std::uint32_t v) {
      for (int i = 0; i < 4; ++i) info[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    put32(4, static_cast<std::uint32_t>(bmp.width));
    put32(8, static_cast<std::uint32_t>(bmp.height));
    info[12] = 1;
    info[14] = static_cast<unsigned char>(bmp.bits);
    put32(32, std::max(bmp.palette_entries, IndexableColours(bmp)));
    out.insert(out.end(), info, info + 40);
  } else {
    out.insert(out.end(), b.begin() + kFileHeader,
               b.begin() + static_cast<std::ptrdiff_t>(palette_at));
  }
  std::size_t entry = os2 ? 3 : 4;
  for (std::uint32_t i = 0; i < bmp.palette_entries; ++i) {
    std::size_t at = palette_at + i * entry;
    out.insert(out.end(), b.begin() + static_cast<std::ptrdiff_t>(at),
               b.begin() + static_cast<std::ptrdiff_t>(at + 3));
    out.push_back(0);
  }
  if (bmp.palette_entries < IndexableColours(bmp)) {
    out.resize(out.size() + (IndexableColours(bmp) - bmp.palette_entries) * 4, 0);
  }
  std::uint32_t offset = static_cast<std::uint32_t>(out.size());
  for (int i = 0; i < 4; ++i) out[10 + i] = static_cast<unsigned char>(offset >> (8 * i));
  out.insert(out.end(), b.begin() + static_cast<std::ptrdiff_t>(pixels_at), b.end());
  return out;
}

// Bytes of run-length data from `at` up to and including its end-of-bitmap mark, or to the end of
// the file when there is none: what follows the mark is no image data, however long it is.
std::uint64_t RunLengthDataBytes(std::span<const unsigned char> b, std::size_t at, bool rle8) {
  if (at >= b.size()) return 0;
  std::size_t end = b.size();
  std::size_t i = at;
  while (end - i >= 2) {
    unsigned count = b[i];
    unsigned code = b[i + 1];
    i += 2;
    if (count > 0 || code == 0) continue;  // a run, or an end of line
    if (code == 1) return i - at;          // end of bitmap
    if (code == 2) {                       // delta: two offsets follow
      i += std::min<std::size_t>(2, end - i);
      continue;
    }
    std::size_t given = rle8 ? code : (code + 1) / 2;  // an absolute run, padded to 2 bytes
    i += std::min(given + given % 2, end - i);
  }
  return end - at;
}

}  // namespace

OpenedReader OpenBmpReader(std::unique_ptr<ByteSource> source) {
  Result<std::span<const unsigned char>> all = WholeImageFile(*source, "BMP");
  if (!all) return all.error();
  std::span<const unsigned char> b = *all;
  BmpLayout bmp;
  if (Result<void> parsed = Parse(b, bmp); !parsed) return parsed.error();

  std::size_t palette_at = kFileHeader + bmp.header_size + bmp.masks_after_header;
  std::size_t entry = bmp.header_size == 12 ? 3 : 4;
  std::size_t pixels_at = LoadLe32(b, 10);
  if (pixels_at < palette_at) {
    return BmpError(ErrorKind::Corrupt, "pixel data overlaps the header");
  }
  // Writers that store fewer colours than the depth allows say so by where the pixels start.
  bmp.palette_entries = static_cast<std::uint32_t>(
      std::min<std::size_t>(bmp.palette_entries, (pixels_at - palette_at) / entry));
  if (bmp.bits <= 8 && bmp.palette_entries == 0) {
    return BmpError(ErrorKind::Corrupt, "palette missing");
  }
  std::size_t pixels_from = palette_at + bmp.palette_entries * entry;  // where stb_image looks

  std::uint64_t height = static_cast<std::uint64_t>(bmp.height < 0 ? -bmp.height : bmp.height);
  if (bmp.compression == kRle8 || bmp.compression == kRle4) {
    std::uint64_t data = RunLengthDataBytes(b, pixels_at, bmp.compression == kRle8);
    if (static_cast<std::uint64_t>(bmp.width) * height > data * kMostRunLengthPixelsPerByte) {
      return BmpError(ErrorKind::Truncated,
                      "file too short to hold an image of its size (truncated or corrupt)");
    }
    return DecodeRunLengthBmp(b, bmp.palette_entries);
  }
  std::uint64_t row_bits = static_cast<std::uint64_t>(bmp.width) * bmp.bits;
  std::uint64_t stride = (row_bits + 31) / 32 * 4;
  std::uint64_t needed = (height - 1) * stride + (row_bits + 7) / 8;  // last row's padding may lack
  if (pixels_at > b.size() || b.size() - pixels_at < needed) {
    return BmpError(ErrorKind::Truncated, "file ends before the pixel data does (truncated)");
  }
  if (pixels_at == pixels_from && entry == 4 && bmp.palette_entries >= IndexableColours(bmp)) {
    return DecodeWithStb(b, "BMP");
  }
  std::vector<unsigned char> laid_out = Relayout(b, bmp, palette_at, pixels_at);
  return DecodeWithStb(laid_out, "BMP");
}
