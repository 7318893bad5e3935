// Image files made on the spot: tiny PNG and JPEG files written with libpng and libjpeg, BMP and
// TGA files built byte by byte.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/files.h"

namespace fixtures {

using Argb = std::uint32_t;

// A PNG image in libpng's terms. `samples` holds every sample row by row, `channels` a pixel
// (1 grey or index, 2 grey+alpha, 3 RGB, 4 RGBA), each below 2^bit_depth.
struct PngFixture {
  int width = 1;
  int height = 1;
  int color_type = 2;  // PNG_COLOR_TYPE_*
  int bit_depth = 8;
  bool interlaced = false;
  std::vector<std::uint16_t> samples;
  std::vector<std::array<std::uint8_t, 3>> palette;
  std::vector<std::uint8_t> trns;  // tRNS chunk as stored: alphas by index, or the grey/RGB key
  double gamma = 0;                // a gAMA chunk when above 0
};
std::string EncodePng(const PngFixture& image);
// A black 1-bit grey PNG, written row by row so that even a huge one costs little to make.
std::string EncodeBlackPng(int width, int height, bool interlaced);
// An 8-bit RGB or RGBA PNG from ARGB pixels.
std::string EncodePngArgb(int width, int height, const std::vector<Argb>& pixels, bool alpha);
// The program tests' small image, 3 by 2 and opaque: top row white, mid grey, black; bottom row
// black, black, white.
std::string TinyPng();

// A JPEG of 1 (grey) or 3 (RGB) components from 8-bit samples; Huffman-coded, or arithmetic-coded
// when asked.
std::string EncodeJpeg(int width, int height, int components, const std::vector<std::uint8_t>& samples,
                       int quality, bool progressive, bool arithmetic = false);
// The same file decoded by libjpeg straight to RGB at its defaults, as ARGB with alpha 255.
std::vector<Argb> ReferenceJpegDecode(const std::string& jpeg, int* width, int* height);
// A four-colour JPEG as Adobe's writers make them: `samples` are C, M, Y, K a pixel as stored
// (inverted, 255 for no ink), kept as CMYK or turned into YCCK by libjpeg, with an Adobe marker.
std::string EncodeCmykJpeg(int width, int height, const std::vector<std::uint8_t>& samples,
                           bool ycck);
// libjpeg's CMYK for a four-colour file, four bytes a pixel as stored.
std::vector<std::uint8_t> DecodeJpegToCmyk(const std::string& jpeg);

// A BMP built byte by byte. `rows` are the stored rows top to bottom as the file orders them
// (bottom-up files list the bottom row first), each without padding; a run-length file has its
// pixel data in `run_length` instead, as stored.
struct BmpFixture {
  int header_size = 40;  // 12 (OS/2), 40, 108 (V4) or 124 (V5)
  int width = 1;
  int height = 1;        // negative: rows stored top first
  int bits = 24;
  std::uint32_t compression = 0;      // 0 plain, 1 RLE8, 2 RLE4, 3 bit fields
  std::array<std::uint32_t, 4> masks{};  // R, G, B, A: in V4/V5 headers, or after a 40-byte one
  std::vector<std::array<std::uint8_t, 3>> palette;  // R, G, B
  int colours_used = -1;  // the header's count of palette colours; -1: the palette's size
  std::size_t gap = 0;  // bytes between the header (with masks and palette) and the pixel data
  std::vector<std::vector<std::uint8_t>> rows;
  std::vector<std::uint8_t> run_length;
};
std::string EncodeBmp(const BmpFixture& image);

// A TGA built byte by byte. `pixels` holds each pixel's stored bytes, top row first.
struct TgaFixture {
  int image_type = 2;  // 1 mapped, 2 true colour, 3 grey; +8 run-length encoded
  int width = 1;
  int height = 1;
  int bits = 24;
  bool top_down = true;
  int map_bits = 24;
  std::vector<std::vector<std::uint8_t>> map;  // colour map entries as stored
  std::vector<std::vector<std::uint8_t>> pixels;
};
std::string EncodeTga(const TgaFixture& image);

}  // namespace fixtures
