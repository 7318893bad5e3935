// TGA: true colour, grey and colour-mapped, plain or run-length encoded. The header and the
// amount of data are checked here, so a short file fails instead of decoding as zeros; stb_image
// decodes the pixels.
#include "platform/image/pixmap_decoders.h"

namespace {

constexpr std::size_t kHeader = 18;

Error TgaError(ErrorKind kind, std::string_view what) { return PixmapError(kind, "TGA", what); }

const Error kTruncated =
    TgaError(ErrorKind::Truncated, "file ends before the pixel data does (truncated)");

// Whether `b` holds every run-length packet that `pixels` pixels need, from `at` on.
Result<void> CheckRunLengthData(std::span<const unsigned char> b, std::size_t at,
                                std::uint64_t pixels, std::size_t pixel_bytes) {
  while (pixels > 0) {
    if (at >= b.size()) return kTruncated;
    unsigned char packet = b[at++];
    std::uint64_t count = (packet & 0x7Fu) + 1u;
    at += (packet & 0x80u) ? pixel_bytes : count * pixel_bytes;
    if (at > b.size()) return kTruncated;
    pixels -= std::min(count, pixels);
  }
  return {};
}

}  // namespace

OpenedReader OpenTgaReader(std::unique_ptr<ByteSource> source) {
  Result<std::span<const unsigned char>> all = WholeImageFile(*source, "TGA");
  if (!all) return all.error();
  std::span<const unsigned char> b = *all;
  if (b.size() < kHeader) {
    return TgaError(ErrorKind::Unsupported, "not an image of a known kind (too short)");
  }

  unsigned id_length = b[0];
  unsigned map_type = b[1];
  unsigned image_type = b[2];
  std::uint32_t map_first = LoadLe16(b, 3);
  std::uint32_t map_length = LoadLe16(b, 5);
  unsigned map_bits = b[7];
  std::int64_t width = LoadLe16(b, 12);
  std::int64_t height = LoadLe16(b, 14);
  unsigned bits = b[16];
  bool mapped = image_type == 1 || image_type == 9;
  bool known = image_type == 1 || image_type == 2 || image_type == 3 || image_type == 9 ||
               image_type == 10 || image_type == 11;
  if (map_type > 1 || !known) {
    return TgaError(ErrorKind::Unsupported, "not an image of a known kind");
  }
  if (mapped && (map_type != 1 || (bits != 8 && bits != 16))) {
    return TgaError(ErrorKind::Unsupported, "colour-mapped image without a usable colour map");
  }
  if (!mapped && bits != 8 && bits != 15 && bits != 16 && bits != 24 && bits != 32) {
    return TgaError(ErrorKind::Unsupported,
                    "unsupported " + std::to_string(bits) + " bits a pixel");
  }
  if (Result<void> size = CheckImageSize("TGA", width, height); !size) return size.error();

  std::size_t pixel_bytes = (bits + 7) / 8;
  // stb_image skips as many bytes as the index of the first map entry before reading the map.
  std::size_t data_at = kHeader + id_length;
  if (map_type == 1) data_at += (mapped ? map_first : 0) + map_length * ((map_bits + 7) / 8);
  std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  if (image_type >= 9) {
    if (Result<void> data = CheckRunLengthData(b, data_at, pixels, pixel_bytes); !data) {
      return data.error();
    }
  } else if (data_at > b.size() || (b.size() - data_at) / pixel_bytes < pixels) {
    return kTruncated;
  }
  return DecodeWithStb(b, "TGA");
}
