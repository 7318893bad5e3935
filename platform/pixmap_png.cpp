// PNG through libpng: every colour type and bit depth, interlaced or not. Palette and grey are
// expanded, tRNS becomes alpha, 16-bit channels keep their high byte; no gamma or colour-profile
// correction. Rows of non-interlaced images are decoded as asked for; interlaced ones at once.
#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <png.h>

#include "platform/pixmap_decoders.h"

namespace {

// Deflate packs at most 1032 bytes into one (a 258-byte match in two bits), so a file this much
// smaller than its image data cannot hold it.
constexpr std::uint64_t kMostDeflateRatio = 1032;

constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// What libpng's callbacks reach: plain data only, since libpng leaves by longjmp.
struct PngIo {
  ByteSource* source = nullptr;
  char message[200] = {};
};

[[noreturn]] void OnError(png_structp png, png_const_charp text) {
  auto* io = static_cast<PngIo*>(png_get_error_ptr(png));
  std::snprintf(io->message, sizeof io->message, "%s", text);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnRead(png_structp png, png_bytep data, std::size_t size) {
  auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
  if (io->source->Read(data, size) == size) return;
  png_error(png, io->source->ReadError().empty() ? "file ends early (truncated)"
                                                 : io->source->ReadError().c_str());
}

// Each libpng step runs in a function of its own with the error jump armed, and keeps no
// objects with destructors between the jump and its target.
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

class PngReader : public PixmapReader {
 public:
  PngReader(int width, int height, bool interlaced, std::unique_ptr<ByteSource> source,
            std::unique_ptr<PngIo> io, png_structp png, png_infop info)
      : PixmapReader(width, height), interlaced_(interlaced), source_(std::move(source)),
        io_(std::move(io)), png_(png), info_(info) {}
  ~PngReader() override { png_destroy_read_struct(&png_, &info_, nullptr); }

 protected:
  bool DecodeRows(std::uint32_t* out, int first, int rows, bool last, std::string& error) override {
    std::size_t stride = static_cast<std::size_t>(Width()) * 4;
    if (interlaced_) {
      if (!whole_ && !ReadAllPasses(error)) return false;
      std::copy_n(whole_.get() + static_cast<std::size_t>(first) * Width(),
                  static_cast<std::size_t>(rows) * Width(), out);
      if (last) whole_.reset();
    } else if (!ReadRowsGuarded(png_, reinterpret_cast<unsigned char*>(out), stride, rows)) {
      return Fail(error);
    }
    if (last && !ReadEndGuarded(png_)) return Fail(error);
    return true;
  }

 private:
  bool ReadAllPasses(std::string& error) {
    whole_ = std::make_unique_for_overwrite<std::uint32_t[]>(static_cast<std::size_t>(Width()) *
                                                            static_cast<std::size_t>(Height()));
    std::vector<png_bytep> rows(static_cast<std::size_t>(Height()));
    for (int y = 0; y < Height(); ++y) {
      rows[static_cast<std::size_t>(y)] =
          reinterpret_cast<png_bytep>(whole_.get() + static_cast<std::size_t>(y) * Width());
    }
    if (ReadImageGuarded(png_, rows.data())) return true;
    whole_.reset();
    return Fail(error);
  }

  bool Fail(std::string& error) {
    error = std::string("PNG: ") + io_->message;
    return false;
  }

  bool interlaced_;
  std::unique_ptr<ByteSource> source_;
  std::unique_ptr<PngIo> io_;
  png_structp png_;
  png_infop info_;
  std::unique_ptr<std::uint32_t[]> whole_;
};

// Bytes of filtered image data that libpng inflates for a non-interlaced image of this header.
std::uint64_t RawImageBytes(png_structp png, png_infop info) {
  std::uint64_t bits = static_cast<std::uint64_t>(png_get_channels(png, info)) *
                       png_get_bit_depth(png, info) * png_get_image_width(png, info);
  return static_cast<std::uint64_t>(png_get_image_height(png, info)) * ((bits + 7) / 8 + 1);
}

}  // namespace

PixmapReaderResult OpenPngReader(std::unique_ptr<ByteSource> source) {
  auto io = std::make_unique<PngIo>();
  io->source = source.get();
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, io.get(), OnError, OnWarning);
  if (!png) return {nullptr, "PNG: out of memory"};
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return {nullptr, "PNG: out of memory"};
  }
  png_set_read_fn(png, io.get(), OnRead);
  png_set_user_limits(png, kPixmapMaxSide, kPixmapMaxSide);

  auto fail = [&](std::string error) {
    png_destroy_read_struct(&png, &info, nullptr);
    return PixmapReaderResult{nullptr, std::move(error)};
  };
  if (!ReadInfo(png, info)) return fail(std::string("PNG: ") + io->message);
  std::int64_t width = png_get_image_width(png, info);
  std::int64_t height = png_get_image_height(png, info);
  if (std::string error = CheckImageSize("PNG", width, height); !error.empty()) return fail(error);
  if (RawImageBytes(png, info) > kMostDeflateRatio * source->Size() + 4096) {
    return fail("PNG: file too short to hold an image of its size (truncated or corrupt)");
  }
  if (!SetOutputToArgb(png, info)) return fail(std::string("PNG: ") + io->message);
  if (png_get_rowbytes(png, info) != static_cast<std::size_t>(width) * 4) {
    return fail("PNG: unexpected row layout after conversion");
  }
  bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  return {std::make_unique<PngReader>(static_cast<int>(width), static_cast<int>(height), interlaced,
                                      std::move(source), std::move(io), png, info),
          {}};
}
