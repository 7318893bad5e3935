// LoadImageFont: FreeType renders every glyph once, anti-aliased, and the images are packed
// into one atlas so that a back end needs one texture per font. A font file is read through its
// descriptor, only once it is known to be a regular file of bounded size, and a glyph is measured
// before it is rendered, so no font costs more than the limits in font.h.
#include "platform/font/font.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <ft2build.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "platform/core/files.h"
#include "platform/font/default_font_data.h"

namespace {

// FreeType's text for its error codes: its library is built without FT_Error_String's table.
const char* FreeTypeMessage(FT_Error error) {
#undef FTERRORS_H_
#define FT_ERROR_START_LIST switch (error) {
#define FT_ERRORDEF(e, v, s) \
  case v:                    \
    return s;
#define FT_ERROR_END_LIST }
#include FT_ERRORS_H
  return "unknown error";
}

Error FreeTypeError(FT_Error error, const std::string& doing) {
  ErrorKind kind = error == FT_Err_Out_Of_Memory          ? ErrorKind::OutOfMemory
                   : error == FT_Err_Unknown_File_Format ? ErrorKind::Unsupported
                                                          : ErrorKind::Corrupt;
  return Error{kind, doing + ": " + FreeTypeMessage(error)};
}

// A descriptor closed with its owner.
struct OwnedFd {
  int fd = -1;
  ~OwnedFd() {
    if (fd >= 0) close(fd);
  }
};

// FreeType reads the file through this, by pread on the descriptor that was checked: the path
// is never opened a second time. A count of 0 is a seek, which fails past the end.
unsigned long ReadFontFile(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                           unsigned long count) {
  if (count == 0) return offset > stream->size ? 1 : 0;
  const int fd = static_cast<int>(stream->descriptor.value);
  unsigned long done = 0;
  while (done < count) {
    ssize_t n = pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<unsigned long>(n);
  }
  return done;
}

// Byte values that get a glyph: printable ASCII and the printable half of Latin-1.
bool HasGlyph(int code) { return code >= 32 && (code < 127 || code >= 160); }

struct FreeType {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~FreeType() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

struct GlyphImage {
  FontGlyph glyph;
  std::vector<std::uint8_t> coverage;  // width * height
};

// Copies the rendered bitmap of the current glyph slot as 0 to 255 coverage.
std::vector<std::uint8_t> Coverage(const FT_Bitmap& bitmap) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(bitmap.width) * bitmap.rows);
  for (unsigned y = 0; y < bitmap.rows; ++y) {
    const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
    for (unsigned x = 0; x < bitmap.width; ++x) {
      std::uint8_t value = 0;
      if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
        value = (row[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
      } else {  // FT_PIXEL_MODE_GRAY with 256 levels
        value = row[x];
      }
      out[static_cast<std::size_t>(y) * bitmap.width + x] = value;
    }
  }
  return out;
}

// Shelf packing in code order, one pixel of clear space around each glyph so that linear
// filtering never picks up a neighbour. Glyphs within kMaxGlyphSide always fit the atlas limit:
// 15 of them to a shelf, at most 13 shelves.
Result<void> Pack(TImageFont& font, std::vector<GlyphImage>& images) {
  int widest = 0;
  for (const GlyphImage& image : images) widest = std::max(widest, image.glyph.width);
  font.atlasWidth = std::min(kMaxAtlasSide, std::max(64, 16 * (widest + 2)));
  int x = 1, y = 1, shelf = 0;
  for (GlyphImage& image : images) {
    FontGlyph& g = image.glyph;
    if (x + g.width + 1 > font.atlasWidth) {
      x = 1;
      y += shelf + 1;
      shelf = 0;
    }
    g.atlasX = x;
    g.atlasY = y;
    x += g.width + 1;
    shelf = std::max(shelf, g.height);
  }
  font.atlasHeight = y + shelf + 1;
  if (font.atlasHeight > kMaxAtlasSide) {
    return Error{ErrorKind::TooLarge, "the glyph atlas would be " +
                                          std::to_string(font.atlasWidth) + " by " +
                                          std::to_string(font.atlasHeight) +
                                          " pixels, over the limit of " +
                                          std::to_string(kMaxAtlasSide) + " by " +
                                          std::to_string(kMaxAtlasSide)};
  }
  font.atlas.assign(static_cast<std::size_t>(font.atlasWidth) * font.atlasHeight, 0);
  for (const GlyphImage& image : images) {
    const FontGlyph& g = image.glyph;
    for (int row = 0; row < g.height; ++row) {
      std::copy_n(image.coverage.begin() + static_cast<std::ptrdiff_t>(row) * g.width, g.width,
                  font.atlas.begin() + static_cast<std::ptrdiff_t>(g.atlasY + row) *
                                           font.atlasWidth + g.atlasX);
    }
  }
  return {};
}

Error GlyphTooLarge(int code, long width, long height, int size) {
  return Error{ErrorKind::TooLarge,
               "glyph " + std::to_string(code) + " is " + std::to_string(width) + " by " +
                   std::to_string(height) + " pixels at size " + std::to_string(size) +
                   ", over the limit of " + std::to_string(kMaxGlyphSide) + " by " +
                   std::to_string(kMaxGlyphSide)};
}

// Loads the glyph of `code` into the face's slot and renders it, measuring an outline before it
// is rendered: a glyph over the size limit is refused before its bitmap exists. False (and no
// error) for a glyph that FreeType cannot load or render, which is left out as before.
Result<bool> LoadGlyph(FT_Face face, int code, int size) {
  if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_DEFAULT) != 0) return false;
  const FT_GlyphSlot slot = face->glyph;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    // The bitmap covers the control box rounded out to whole pixels: at most one more pixel
    // on each side.
    FT_BBox box{};
    FT_Outline_Get_CBox(&slot->outline, &box);
    const long width = (box.xMax - box.xMin) / 64;
    const long height = (box.yMax - box.yMin) / 64;
    if (width > kMaxGlyphSide || height > kMaxGlyphSide) {
      return GlyphTooLarge(code, width, height, size);
    }
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
  if (slot->bitmap.width > static_cast<unsigned>(kMaxGlyphSide) ||
      slot->bitmap.rows > static_cast<unsigned>(kMaxGlyphSide)) {
    return GlyphTooLarge(code, slot->bitmap.width, slot->bitmap.rows, size);
  }
  return true;
}

Result<std::shared_ptr<TImageFont>> Render(FT_Face face, int size, int style) {
  if (FT_Error error = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size))) {
    return FreeTypeError(error, "cannot set the pixel size " + std::to_string(size));
  }
  auto font = std::make_shared<TImageFont>();
  font->size = size;
  font->style = style;
  font->ascent = static_cast<int>((face->size->metrics.ascender + 63) / 64);
  font->lineHeight = static_cast<int>((face->size->metrics.height + 63) / 64);

  std::vector<GlyphImage> images;
  std::vector<int> codes;
  for (int code = 0; code < 256; ++code) {
    if (!HasGlyph(code)) continue;
    Result<bool> loaded = LoadGlyph(face, code, size);
    if (!loaded) return loaded.error();
    if (!*loaded) continue;
    const FT_GlyphSlot slot = face->glyph;
    GlyphImage image;
    image.glyph.width = static_cast<int>(slot->bitmap.width);
    image.glyph.height = static_cast<int>(slot->bitmap.rows);
    image.glyph.left = slot->bitmap_left;
    image.glyph.top = slot->bitmap_top;
    image.glyph.advance = static_cast<int>((slot->advance.x + 32) / 64);
    image.coverage = Coverage(slot->bitmap);
    images.push_back(std::move(image));
    codes.push_back(code);
  }
  if (images.empty()) return Error{ErrorKind::Unsupported, "no glyph for any character"};
  if (Result<void> packed = Pack(*font, images); !packed) return packed.error();
  for (std::size_t i = 0; i < images.size(); ++i) {
    font->glyphs[static_cast<std::size_t>(codes[i])] = images[i].glyph;
  }
  return font;
}

Error NotAFontFile(const std::string& path, mode_t mode) {
  return Error{ErrorKind::NotAFile, path + ": " + NotARegularFile(mode)};
}

Error SizeNotAboveZero(int size) {
  return Error{ErrorKind::Unsupported, "pixel size " + std::to_string(size) + " is not above 0"};
}

Error About(const std::string& path, const Error& error) {
  return Error{error.kind, path + ": " + error.message};
}

// Opens the face that `args` lead to and renders it; the face is gone when this returns.
Result<std::shared_ptr<TImageFont>> OpenAndRender(const FT_Open_Args& args, int size, int style) {
  FreeType ft;
  if (FT_Error error = FT_Init_FreeType(&ft.library)) {
    return FreeTypeError(error, "cannot start FreeType");
  }
  if (FT_Error error = FT_Open_Face(ft.library, &args, 0, &ft.face)) {
    return FreeTypeError(error, "not a font");
  }
  return Render(ft.face, size, style);
}

Result<std::shared_ptr<TImageFont>> FromMemory(std::span<const std::uint8_t> bytes, int size,
                                               int style) {
  if (size <= 0) return SizeNotAboveZero(size);
  if (bytes.empty()) return Error{ErrorKind::Corrupt, "no font data"};
  if (bytes.size() > static_cast<std::size_t>(kMaxFontFileBytes)) {
    return Error{ErrorKind::TooLarge, "font data over the limit of " +
                                          std::to_string(kMaxFontFileBytes) + " bytes"};
  }
  FT_Open_Args args{};
  args.flags = FT_OPEN_MEMORY;
  args.memory_base = bytes.data();
  args.memory_size = static_cast<FT_Long>(bytes.size());
  return OpenAndRender(args, size, style);
}

std::shared_ptr<TImageFont> OrNull(Result<std::shared_ptr<TImageFont>> loaded) {
  return loaded ? std::move(loaded).value() : nullptr;
}

}  // namespace

Result<std::shared_ptr<TImageFont>> LoadImageFontResult(const std::string& path, int size,
                                                        int style) {
  if (size <= 0) return SizeNotAboveZero(size);
  // Look before opening: opening a FIFO would wait for a writer, and a device may do anything.
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return SystemError(errno, path);
  if (!S_ISREG(info.st_mode)) return NotAFontFile(path, info.st_mode);
  // O_NONBLOCK in case the path became a FIFO in between; the descriptor is checked again.
  OwnedFd file{open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
  if (file.fd < 0) return SystemError(errno, path);
  if (fstat(file.fd, &info) != 0) return SystemError(errno, path);
  if (!S_ISREG(info.st_mode)) return NotAFontFile(path, info.st_mode);
  if (info.st_size > kMaxFontFileBytes) {
    return Error{ErrorKind::TooLarge, path + ": " + std::to_string(info.st_size) +
                                          " bytes, over the limit of " +
                                          std::to_string(kMaxFontFileBytes) + " for a font"};
  }
  if (info.st_size == 0) return Error{ErrorKind::Corrupt, path + ": empty, not a font"};

  // The stream and the descriptor outlive the face that reads through them.
  FT_StreamRec stream{};
  stream.size = static_cast<unsigned long>(info.st_size);
  stream.descriptor.value = file.fd;
  stream.read = ReadFontFile;
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = &stream;
  Result<std::shared_ptr<TImageFont>> font = OpenAndRender(args, size, style);
  if (!font) return About(path, font.error());
  return font;
}

std::shared_ptr<TImageFont> LoadImageFont(const std::string& path, int size, int style) {
  return OrNull(LoadImageFontResult(path, size, style));
}

std::shared_ptr<TImageFont> LoadImageFontFromMemory(std::span<const std::uint8_t> bytes, int size,
                                                    int style) {
  return OrNull(FromMemory(bytes, size, style));
}

std::shared_ptr<TImageFont> DefaultFont() {
  // 13 pixels gives DejaVu Sans Mono an 8-pixel advance, and its lines fit in 15 pixels.
  static const std::shared_ptr<TImageFont> font =
      LoadImageFontFromMemory(DefaultFontData(), 13, 0);
  return font;
}
