// PNG through libpng: every colour type and bit depth, interlaced or not. Palette and grey are
// expanded, tRNS becomes alpha, 16-bit channels keep their high byte; no gamma or colour-profile
// correction. Rows of non-interlaced images are decoded as asked for; interlaced ones at once.
#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include <png.h>
#include <zlib.h>

#include "platform/image/pixmap_decoders.h"

namespace {

// Deflate packs at most 1032 bytes into one (a 258-byte match in two bits), so a file this much
// smaller than its image data cannot hold it.
constexpr std::uint64_t kMostDeflateRatio = 1032;

constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// Image data past the last row is no part of the image: libpng inflates whatever follows it only
// to find the end of the stream, which sound files reach within a few bytes. Past this many
// bytes of it the rest of the file is walked without inflating (see SkipToEnd).
constexpr std::uint64_t kMostImageDataAfterLastRow = 8192;

constexpr std::uint32_t kIdat = 0x49444154;
constexpr std::uint32_t kIend = 0x49454E44;
constexpr std::uint32_t kIhdr = 0x49484452;

// Where in the chunk stream the bytes read so far end: signature, chunk header, data or CRC, and
// the CRC of the current chunk so far.
struct ChunkPosition {
  std::uint64_t signature_left = 8;
  unsigned char header[8] = {};
  int header_have = 0;
  std::uint32_t type = 0;
  std::uint64_t data_left = 0;
  int crc_left = 0;
  unsigned char crc_bytes[4] = {};
  uLong crc = 0;

  bool InData() const { return signature_left == 0 && header_have == 8 && data_left > 0; }

  void Feed(const unsigned char* p, std::size_t n) {
    while (n > 0) {
      if (signature_left > 0) {
        std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(signature_left, n));
        signature_left -= take;
        p += take;
        n -= take;
      } else if (header_have < 8) {
        header[header_have++] = *p++;
        --n;
        if (header_have == 8) {
          data_left = std::uint64_t{header[0]} << 24 | std::uint64_t{header[1]} << 16 |
                      std::uint64_t{header[2]} << 8 | header[3];
          type = static_cast<std::uint32_t>(header[4]) << 24 | header[5] << 16 | header[6] << 8 |
                 header[7];
          crc = crc32(0, header + 4, 4);
          crc_left = 4;
        }
      } else if (data_left > 0) {
        std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(data_left, n));
        crc = crc32(crc, p, static_cast<uInt>(take));
        data_left -= take;
        p += take;
        n -= take;
      } else {
        crc_bytes[4 - crc_left] = *p++;
        --n;
        if (--crc_left == 0) header_have = 0;  // the next chunk starts
      }
    }
  }
  // Whether the CRC just completed matches the chunk's bytes.
  bool CrcMatches() const {
    auto stored = static_cast<uLong>(crc_bytes[0]) << 24 | static_cast<uLong>(crc_bytes[1]) << 16 |
                  static_cast<uLong>(crc_bytes[2]) << 8 | crc_bytes[3];
    return stored == crc;
  }
};

// What libpng's callbacks reach: plain data only, since libpng leaves by longjmp.
struct PngIo {
  ByteSource* source = nullptr;
  char message[200] = {};
  ErrorKind kind = ErrorKind::Corrupt;  // of the next error, unless it is about memory
  ChunkPosition at;
  std::uint32_t height = 0;  // of the image, and whether it is interlaced: set after the header
  bool interlaced = false;
  std::uint64_t image_data_after_last_row = 0;
  bool stopped_inflating = false;  // libpng was stopped after too much image data past the end
};

[[noreturn]] void OnError(png_structp png, png_const_charp text) {
  auto* io = static_cast<PngIo*>(png_get_error_ptr(png));
  std::snprintf(io->message, sizeof io->message, "%s", text);
  if (std::strstr(text, "memory") != nullptr) io->kind = ErrorKind::OutOfMemory;
  png_longjmp(png, 1);
}

// libpng says why it refuses a header only in a warning before the error that follows.
void OnWarning(png_structp png, png_const_charp text) {
  if (std::strstr(text, "exceeds user limit") != nullptr) {
    static_cast<PngIo*>(png_get_error_ptr(png))->kind = ErrorKind::TooLarge;
  }
}

void OnRead(png_structp png, png_bytep data, std::size_t size) {
  auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
  // libpng is past the last row when the row count reaches the height (or the pass count 7).
  bool after_last_row =
      io->height > 0 && (io->interlaced ? png_get_current_pass_number(png) >= 7
                                        : png_get_current_row_number(png) >= io->height);
  if (after_last_row && io->at.InData() && io->at.type == kIdat) {
    io->image_data_after_last_row += size;
    if (io->image_data_after_last_row > kMostImageDataAfterLastRow) {
      io->stopped_inflating = true;
      png_error(png, "image data goes on past the last row");
    }
  }
  std::size_t got = io->source->Read(data, size);
  io->at.Feed(data, got);
  if (got == size) return;
  const std::optional<Error>& failure = io->source->ReadError();
  io->kind = failure ? failure->kind : ErrorKind::Truncated;
  png_error(png, failure ? failure->message.c_str() : "file ends early (truncated)");
}

// Each libpng step runs in a function of its own with the error jump armed, and keeps no
// objects with destructors between the jump and its target.
Error Failure(const PngIo& io) { return PixmapError(io.kind, "PNG", io.message); }

bool ReadInfo(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  return true;
}

bool SetOutputToArgb(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return false;
  int type = png_get_color_type(png, info);
  int depth = png_get_bit_depth(png, info);
  bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (transparency) png_set_tRNS_to_alpha(png);
  if (depth == 16) png_set_strip_16(png);
  if ((type & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  // Bytes B, G, R, A in memory are one ARGB word on a little-endian machine; A, R, G, B on others.
  if (kLittleEndian) png_set_bgr(png);
  if ((type & PNG_COLOR_MASK_ALPHA) == 0 && !transparency) {
    png_set_filler(png, 0xFF, kLittleEndian ? PNG_FILLER_AFTER : PNG_FILLER_BEFORE);
  } else if (!kLittleEndian) {
    png_set_swap_alpha(png);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return true;
}

bool ReadRowsGuarded(png_structp png, unsigned char* out, std::size_t stride, int rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  for (int i = 0; i < rows; ++i) png_read_row(png, out + static_cast<std::size_t>(i) * stride, nullptr);
  return true;
}

bool ReadImageGuarded(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  return true;
}

bool ReadEndGuarded(png_structp png) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_end(png, nullptr);
  return true;
}

// Reads `n` bytes (or skips them when `to` is null) through `io`, keeping its position.
Result<void> ReadThrough(PngIo& io, unsigned char* to, std::uint64_t n) {
  unsigned char scratch[4096];
  while (n > 0) {
    std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(n, sizeof scratch));
    unsigned char* into = to ? to : scratch;
    std::size_t got = io.source->Read(into, take);
    io.at.Feed(into, got);
    if (got < take) {
      if (io.source->ReadError()) return *io.source->ReadError();
      return PixmapError(ErrorKind::Truncated, "PNG", "file ends early (truncated)");
    }
    if (to) to += take;
    n -= take;
  }
  return {};
}

std::string ChunkName(std::uint32_t type) {
  std::string name;
  for (int shift : {24, 16, 8, 0}) name.push_back(static_cast<char>(type >> shift));
  return name;
}

// The rest of the file after libpng was stopped inside the image data past the last row, as
// png_read_end checks it but without inflating: every chunk whole up to IEND, a critical chunk's
// CRC right, no second IHDR.
Result<void> SkipToEnd(PngIo& io) {
  for (;;) {
    if (io.at.header_have == 8) {  // inside a chunk: its data, then its CRC
      if (Result<void> rest = ReadThrough(io, nullptr, io.at.data_left + io.at.crc_left); !rest) {
        return rest;
      }
      bool critical = (io.at.type & 0x20000000u) == 0;
      if (critical && !io.at.CrcMatches()) {
        return PixmapError(ErrorKind::Corrupt, "PNG", ChunkName(io.at.type) + ": CRC error");
      }
      if (io.at.type == kIend) return {};
    }
    unsigned char header[8];
    if (Result<void> read = ReadThrough(io, header, 8); !read) return read;
    if (io.at.data_left > 0x7FFFFFFFu) {
      return PixmapError(ErrorKind::Corrupt, "PNG", "chunk length too large");
    }
    for (int i = 4; i < 8; ++i) {
      unsigned char c = header[i];
      if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
        return PixmapError(ErrorKind::Corrupt, "PNG", "invalid chunk type");
      }
    }
    if (io.at.type == kIhdr) return PixmapError(ErrorKind::Corrupt, "PNG", "IHDR: out of place");
  }
}

class PngReader : public PixmapReader {
 public:
  PngReader(int width, int height, bool interlaced, std::unique_ptr<ByteSource> source,
            std::unique_ptr<PngIo> io, png_structp png, png_infop info)
      : PixmapReader(width, height), interlaced_(interlaced), source_(std::move(source)),
        io_(std::move(io)), png_(png), info_(info) {}
  ~PngReader() override { png_destroy_read_struct(&png_, &info_, nullptr); }

 protected:
  Result<void> DecodeRows(std::uint32_t* out, int first, int rows, bool last) override {
    std::size_t stride = static_cast<std::size_t>(Width()) * 4;
    if (interlaced_) {
      if (!whole_) {
        if (Result<void> passes = ReadAllPasses(); !passes) return passes;
      }
      std::copy_n(whole_.get() + static_cast<std::size_t>(first) * Width(),
                  static_cast<std::size_t>(rows) * Width(), out);
      if (last) whole_.reset();
    } else if (!ReadRowsGuarded(png_, reinterpret_cast<unsigned char*>(out), stride, rows)) {
      return last && io_->stopped_inflating ? SkipToEnd(*io_) : Failure(*io_);
    }
    if (last && !ended_) {
      if (!ReadEndGuarded(png_)) return io_->stopped_inflating ? SkipToEnd(*io_) : Failure(*io_);
    }
    return {};
  }

 private:
  // Interlaced rows come complete only after the last pass, so the whole image is held here.
  Result<void> ReadAllPasses() {
    whole_ = std::make_unique_for_overwrite<std::uint32_t[]>(static_cast<std::size_t>(Width()) *
                                                            static_cast<std::size_t>(Height()));
    std::vector<png_bytep> rows(static_cast<std::size_t>(Height()));
    for (int y = 0; y < Height(); ++y) {
      rows[static_cast<std::size_t>(y)] =
          reinterpret_cast<png_bytep>(whole_.get() + static_cast<std::size_t>(y) * Width());
    }
    if (ReadImageGuarded(png_, rows.data())) return {};
    if (io_->stopped_inflating) {  // every pass complete: the rest of the file is walked now
      Result<void> rest = SkipToEnd(*io_);
      if (rest) {
        ended_ = true;
        return {};
      }
      whole_.reset();
      return rest;
    }
    whole_.reset();
    return Failure(*io_);
  }

  bool interlaced_;
  std::unique_ptr<ByteSource> source_;
  std::unique_ptr<PngIo> io_;
  png_structp png_;
  png_infop info_;
  std::unique_ptr<std::uint32_t[]> whole_;
  bool ended_ = false;  // the rest of the file was checked without libpng
};

// Bytes of filtered image data that libpng inflates for a non-interlaced image of this header.
std::uint64_t RawImageBytes(png_structp png, png_infop info) {
  std::uint64_t bits = static_cast<std::uint64_t>(png_get_channels(png, info)) *
                       png_get_bit_depth(png, info) * png_get_image_width(png, info);
  return static_cast<std::uint64_t>(png_get_image_height(png, info)) * ((bits + 7) / 8 + 1);
}

}  // namespace

OpenedReader OpenPngReader(std::unique_ptr<ByteSource> source) {
  auto io = std::make_unique<PngIo>();
  io->source = source.get();
  const Error out_of_memory = PixmapError(ErrorKind::OutOfMemory, "PNG", "out of memory");
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, io.get(), OnError, OnWarning);
  if (!png) return out_of_memory;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return out_of_memory;
  }
  png_set_read_fn(png, io.get(), OnRead);
  png_set_user_limits(png, kPixmapMaxSide, kPixmapMaxSide);

  // Until the reader owns them, libpng's structures are freed here, also on an exception.
  struct Owner {
    png_structp* png;
    png_infop* info;
    bool owned = true;
    ~Owner() {
      if (owned) png_destroy_read_struct(png, info, nullptr);
    }
  } owner{&png, &info};
  if (!ReadInfo(png, info)) return Failure(*io);
  std::int64_t width = png_get_image_width(png, info);
  std::int64_t height = png_get_image_height(png, info);
  if (Result<void> size = CheckImageSize("PNG", width, height); !size) return size.error();
  if (RawImageBytes(png, info) > kMostDeflateRatio * source->Size() + 4096) {
    return PixmapError(ErrorKind::Truncated, "PNG",
                       "file too short to hold an image of its size (truncated or corrupt)");
  }
  if (!SetOutputToArgb(png, info)) return Failure(*io);
  if (png_get_rowbytes(png, info) != static_cast<std::size_t>(width) * 4) {
    return PixmapError(ErrorKind::Unsupported, "PNG", "unexpected row layout after conversion");
  }
  bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  io->height = static_cast<std::uint32_t>(height);
  io->interlaced = interlaced;
  auto reader = std::make_unique<PngReader>(static_cast<int>(width), static_cast<int>(height),
                                            interlaced, std::move(source), std::move(io), png,
                                            info);
  owner.owned = false;
  return std::unique_ptr<PixmapReader>(std::move(reader));
}
