// Fixture writers: libpng and libjpeg to memory, BMP and TGA by hand.
#include "support/image_fixtures.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <jpeglib.h>
#include <png.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace fixtures {

namespace {

// libpng's write callback: each piece of the encoded file is appended to the std::string
// registered with png_set_write_fn, so the whole PNG builds up in memory.
void AppendToString(png_structp png, png_bytep data, png_size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), size);
}

// Samples per pixel for a PNG colour type; palette and grey images both take one sample, an index
// or a grey level.
int Channels(int color_type) {
  switch (color_type) {
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
  }
}

}  // namespace

std::string EncodePng(const PngFixture& image) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // With null error callbacks, libpng's default error handler jumps back here from any later
  // libpng call, and the error becomes an exception.
  if (setjmp(png_jmpbuf(png))) throw std::runtime_error("libpng could not write the fixture");
  png_set_write_fn(png, &out, AppendToString, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height),
               image.bit_depth, image.color_type,
               image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  for (const auto& c : image.palette) palette.push_back({c[0], c[1], c[2]});
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  // For a palette image the tRNS bytes are alphas by index; for grey or RGB they are the
  // transparent key colour, as 16-bit big-endian values.
  if (!image.trns.empty()) {
    if (image.color_type == PNG_COLOR_TYPE_PALETTE) {
      png_set_tRNS(png, info, image.trns.data(), static_cast<int>(image.trns.size()), nullptr);
    } else {
      auto key16 = [&](std::size_t i) {
        // Two stored bytes make one key value: {0x01, 0x02} gives 0x0102. A grey key reads 2
        // bytes, an RGB key reads 6.
        return static_cast<png_uint_16>(image.trns[i] << 8 | image.trns[i + 1]);
      };
      png_color_16 key{};
      if (image.color_type == PNG_COLOR_TYPE_GRAY) {
        key.gray = key16(0);
      } else {
        key.red = key16(0);
        key.green = key16(2);
        key.blue = key16(4);
      }
      png_set_tRNS(png, info, nullptr, 0, &key);
    }
  }
  // The default gamma of 0 writes no gAMA chunk.
  if (image.gamma > 0) png_set_gAMA(png, info, image.gamma);
  // The header chunks, including PLTE, tRNS and gAMA, must go out before any row data.
  png_write_info(png, info);
  // Rows as stored: samples packed most significant bit first below 8 bits, big-endian at 16.
  int channels = Channels(image.color_type);
  std::size_t row_samples = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(channels);
  // Rows are rounded up to whole bytes: 5 grey pixels at 2 bits are 10 bits, so (10 + 7) / 8 = 2
  // bytes.
  std::size_t row_bytes = (row_samples * static_cast<std::size_t>(image.bit_depth) + 7) / 8;
  std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(image.height),
                                          std::vector<png_byte>(row_bytes));
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (std::size_t i = 0; i < row_samples; ++i) {
      // at() throws when `samples` holds fewer than width × height × channels values.
      std::uint16_t v = image.samples.at(y * row_samples + i);
      if (image.bit_depth == 16) {
        rows[y][2 * i] = static_cast<png_byte>(v >> 8);
        rows[y][2 * i + 1] = static_cast<png_byte>(v);
      } else if (image.bit_depth == 8) {
        rows[y][i] = static_cast<png_byte>(v);
      } else {
        std::size_t bit = i * static_cast<std::size_t>(image.bit_depth);
        // Samples below 8 bits fill each byte from the top. At depth 2, sample 1 starts at bit 2
        // and is shifted by 8 − 2 − 2 = 4 into bits 5..4. A value of 2^depth or more would spill
        // into its neighbour's bits.
        rows[y][bit / 8] |= static_cast<png_byte>(v << (8 - image.bit_depth - bit % 8));
      }
    }
  }
  std::vector<png_bytep> pointers;
  for (auto& row : rows) pointers.push_back(row.data());
  // This makes png_write_image run the Adam7 passes itself from the full rows. For a
  // non-interlaced image it is a single pass.
  png_set_interlace_handling(png);
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  // Frees libpng's structures; `out` already holds the whole file.
  png_destroy_write_struct(&png, &info);
  return out;
}

std::string EncodeBlackPng(int width, int height, bool interlaced) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) throw std::runtime_error("libpng could not write the fixture");
  png_set_write_fn(png, &out, AppendToString, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 1,
               PNG_COLOR_TYPE_GRAY, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // One all-zero row of (width + 7) / 8 bytes serves as every row; 10 pixels take 2 bytes, and
  // memory does not grow with height.
  std::vector<png_byte> row((static_cast<std::size_t>(width) + 7) / 8, 0);
  // With interlacing, libpng expects every row in each of the passes (7 for Adam7) and picks out
  // each pass's pixels itself; otherwise there is one pass.
  int passes = png_set_interlace_handling(png);
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < height; ++y) png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::string EncodePngArgb(int width, int height, const std::vector<Argb>& pixels, bool alpha) {
  PngFixture image;
  image.width = width;
  image.height = height;
  image.color_type = alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
  for (Argb p : pixels) {
    // The ARGB word is split into R, G and B bytes, with alpha last for RGBA: 0x80FF0000 gives
    // 255, 0, 0 and then 128.
    image.samples.push_back((p >> 16) & 0xFF);
    image.samples.push_back((p >> 8) & 0xFF);
    image.samples.push_back(p & 0xFF);
    if (alpha) image.samples.push_back(p >> 24);
  }
  return EncodePng(image);
}

std::string TinyPng() {
  constexpr Argb kWhite = 0xFFFFFFFFu, kGrey = 0xFF808080u, kBlack = 0xFF000000u;
  // Pixels run row by row, 3 to a row; alpha is dropped because the image is RGB.
  return EncodePngArgb(3, 2, {kWhite, kGrey, kBlack, kBlack, kBlack, kWhite}, false);
}

namespace {

// Samples of `components` bytes a pixel in `given` colours, stored as `stored` colours.
std::string CompressJpeg(int width, int height, int components, J_COLOR_SPACE given,
                         J_COLOR_SPACE stored, const std::vector<std::uint8_t>& samples,
                         int quality, bool progressive, bool arithmetic = false) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  // libjpeg's standard error manager exits the process on a fatal error, so no failure is reported
  // back from here.
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates and grows `buffer` itself and sets `size` when compression finishes; the
  // buffer is released with free below.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = components;
  cinfo.in_color_space = given;
  // jpeg_set_defaults picks its settings from in_color_space, so that must be set first. The
  // colour space, quality, progression and coding settings then override those defaults.
  jpeg_set_defaults(&cinfo);
  jpeg_set_colorspace(&cinfo, stored);  // CMYK and YCCK get an Adobe marker with it
  // TRUE limits the quantisation tables to baseline values.
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (progressive) jpeg_simple_progression(&cinfo);
  // Set after jpeg_set_defaults, which would otherwise reset it to Huffman coding.
  cinfo.arith_code = arithmetic ? TRUE : FALSE;
  jpeg_start_compress(&cinfo, TRUE);
  std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(components);
  // Each row starts at next_scanline × stride; at width 4 with 3 components, row 2 starts at byte
  // 24. The row counter advances by one with each write.
  while (cinfo.next_scanline < cinfo.image_height) {
    // libjpeg's row pointer type is not const, so the const input needs a cast.
    auto row = const_cast<JSAMPROW>(samples.data() + cinfo.next_scanline * stride);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string out(reinterpret_cast<char*>(buffer), size);
  std::free(buffer);
  return out;
}

// libjpeg's output in `colours` at its defaults, every sample row by row.
std::vector<std::uint8_t> DecompressJpeg(const std::string& jpeg, J_COLOR_SPACE colours,
                                         int* width, int* height) {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(jpeg.data()),
               static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&cinfo, TRUE);
  // The output colour space must be chosen between reading the header and starting decompression
  // to take effect.
  cinfo.out_color_space = colours;
  jpeg_start_decompress(&cinfo);
  *width = static_cast<int>(cinfo.output_width);
  *height = static_cast<int>(cinfo.output_height);
  // output_components follows the requested space: 3 for RGB, 4 for CMYK.
  std::size_t stride = static_cast<std::size_t>(cinfo.output_width) *
                       static_cast<std::size_t>(cinfo.output_components);
  // The whole image is read into one buffer, one row per call.
  std::vector<std::uint8_t> samples(stride * cinfo.output_height);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = samples.data() + cinfo.output_scanline * stride;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return samples;
}

}  // namespace

std::string EncodeJpeg(int width, int height, int components, const std::vector<std::uint8_t>& samples,
                       int quality, bool progressive, bool arithmetic) {
  // Grey input stays grey. RGB input is stored as YCbCr, the usual JPEG colour space.
  J_COLOR_SPACE colours = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  J_COLOR_SPACE stored = components == 1 ? JCS_GRAYSCALE : JCS_YCbCr;
  return CompressJpeg(width, height, components, colours, stored, samples, quality, progressive,
                      arithmetic);
}

std::string EncodeCmykJpeg(int width, int height, const std::vector<std::uint8_t>& samples,
                           bool ycck) {
  // Always quality 90, sequential and Huffman-coded.
  return CompressJpeg(width, height, 4, JCS_CMYK, ycck ? JCS_YCCK : JCS_CMYK, samples, 90, false);
}

std::vector<std::uint8_t> DecodeJpegToCmyk(const std::string& jpeg) {
  int width = 0, height = 0;
  // The size is read but not returned; the caller gets only the samples.
  return DecompressJpeg(jpeg, JCS_CMYK, &width, &height);
}

std::vector<Argb> ReferenceJpegDecode(const std::string& jpeg, int* width, int* height) {
  std::vector<std::uint8_t> rgb = DecompressJpeg(jpeg, JCS_RGB, width, height);
  std::vector<Argb> pixels;
  for (std::size_t i = 0; i < rgb.size(); i += 3) {
    // Three RGB bytes become one opaque pixel: 0x12, 0x34, 0x56 give 0xFF123456.
    pixels.push_back(0xFF000000u | Argb{rgb[i]} << 16 | Argb{rgb[i + 1]} << 8 | rgb[i + 2]);
  }
  return pixels;
}

namespace {

// Little-endian, as BMP and TGA headers store numbers. Only the low 16 bits are written, and Put32
// writes the low half first.
void Put16(std::string& s, std::uint32_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& s, std::uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

}  // namespace

std::string EncodeBmp(const BmpFixture& image) {
  std::string info;
  // The 12-byte OS/2 header has 16-bit width and height and no compression or palette fields.
  if (image.header_size == 12) {
    Put32(info, 12);
    Put16(info, static_cast<std::uint32_t>(image.width));
    Put16(info, static_cast<std::uint32_t>(image.height));
    Put16(info, 1);
    Put16(info, static_cast<std::uint32_t>(image.bits));
  } else {
    Put32(info, static_cast<std::uint32_t>(image.header_size));
    Put32(info, static_cast<std::uint32_t>(image.width));
    Put32(info, static_cast<std::uint32_t>(image.height));
    Put16(info, 1);
    Put16(info, static_cast<std::uint32_t>(image.bits));
    Put32(info, image.compression);
    for (int i = 0; i < 3; ++i) Put32(info, 0);  // image size, resolution
    // colours_used lets a test give a count that disagrees with the palette actually written.
    std::size_t colours = image.colours_used >= 0 ? static_cast<std::size_t>(image.colours_used)
                                                  : image.palette.size();
    Put32(info, static_cast<std::uint32_t>(colours));  // colours used
    Put32(info, 0);                                                // colours important
    // A V4 or V5 header takes four masks and the colour space tag (60 bytes so far). Zeros then
    // pad it to the declared size, 48 of them for 108.
    if (image.header_size >= 108) {
      for (std::uint32_t mask : image.masks) Put32(info, mask);
      Put32(info, 0x73524742);  // 'sRGB'
      info.resize(static_cast<std::size_t>(image.header_size), '\0');
    } else if (image.compression == 3) {
      for (int i = 0; i < 3; ++i) Put32(info, image.masks[static_cast<std::size_t>(i)]);
    }
  }
  // Palette entries are stored B, G, R, with a fourth zero byte except after an OS/2 header.
  for (const auto& c : image.palette) {
    info.push_back(static_cast<char>(c[2]));
    info.push_back(static_cast<char>(c[1]));
    info.push_back(static_cast<char>(c[0]));
    if (image.header_size != 12) info.push_back('\0');
  }
  // The gap bytes lie between the palette and the pixels; the pixel offset written below counts
  // them.
  info.append(image.gap, '\x55');
  // Run-length data goes in as given, with no padding.
  std::string pixels(image.run_length.begin(), image.run_length.end());
  for (const auto& row : image.rows) {
    pixels.append(row.begin(), row.end());
    // Each row is padded to a multiple of 4 bytes: 5 bytes get 3 zeros, 8 get none.
    pixels.append((4 - row.size() % 4) % 4, '\0');
  }
  std::string file = "BM";
  // The file size counts the 14-byte file header, the info block with masks, palette and gap, and
  // the pixels.
  Put32(file, static_cast<std::uint32_t>(14 + info.size() + pixels.size()));
  Put32(file, 0);
  // Offset of the pixel data from the start of the file.
  Put32(file, static_cast<std::uint32_t>(14 + info.size()));
  return file + info + pixels;
}

std::string EncodeTga(const TgaFixture& image) {
  // The low 3 bits select the kind, so both type 1 and its run-length form 9 are colour-mapped.
  bool mapped = (image.image_type & 7) == 1;
  std::string file;
  file.push_back('\0');                   // no image id
  file.push_back(mapped ? '\1' : '\0');   // colour map present
  file.push_back(static_cast<char>(image.image_type));
  Put16(file, 0);
  // The map starts at index 0 and has one entry per element of `map`.
  Put16(file, static_cast<std::uint32_t>(image.map.size()));
  // The map entry size is 0 when there is no map.
  file.push_back(static_cast<char>(mapped ? image.map_bits : 0));
  Put16(file, 0);
  Put16(file, 0);
  Put16(file, static_cast<std::uint32_t>(image.width));
  Put16(file, static_cast<std::uint32_t>(image.height));
  file.push_back(static_cast<char>(image.bits));
  // Bit 5 of the descriptor marks a top-left origin. The low bits count alpha bits: 8 for 32-bit
  // pixels, none otherwise.
  file.push_back(static_cast<char>((image.top_down ? 0x20 : 0) | (image.bits == 32 ? 8 : 0)));
  for (const auto& entry : image.map) file.append(entry.begin(), entry.end());
  // Stored order: top row first when top_down, else bottom row first.
  std::vector<std::vector<std::uint8_t>> order;
  for (int y = 0; y < image.height; ++y) {
    // A bottom-up file stores the last row first: with height 3, stored row 0 comes from image row
    // 2.
    int from = image.top_down ? y : image.height - 1 - y;
    for (int x = 0; x < image.width; ++x) {
      // at() throws when `pixels` has fewer than width × height entries.
      order.push_back(image.pixels.at(static_cast<std::size_t>(from * image.width + x)));
    }
  }
  // Types below 8 are uncompressed, and the pixels go out as they are.
  if (image.image_type < 8) {
    for (const auto& p : order) file.append(p.begin(), p.end());
    return file;
  }
  // Run-length: runs of equal pixels as run packets, the rest as raw packets.
  for (std::size_t i = 0; i < order.size();) {
    std::size_t run = 1;
    while (i + run < order.size() && run < 128 && order[i + run] == order[i]) ++run;
    if (run > 1) {
      file.push_back(static_cast<char>(0x80 | (run - 1)));
      file.append(order[i].begin(), order[i].end());
      i += run;
      continue;
    }
    std::size_t raw = 1;
    // A raw packet grows until the next two pixels are equal, which leaves that pair for a run
    // packet. A, B, C, C gives raw header 0x01 with A, B, then run header 0x81 with C. The last
    // pixel always joins the raw packet.
    while (i + raw < order.size() && raw < 128 &&
           (i + raw + 1 >= order.size() || order[i + raw] != order[i + raw + 1])) {
      ++raw;
    }
    file.push_back(static_cast<char>(raw - 1));
    for (std::size_t k = 0; k < raw; ++k) file.append(order[i + k].begin(), order[i + k].end());
    i += raw;
  }
  return file;
}

}  // namespace fixtures
