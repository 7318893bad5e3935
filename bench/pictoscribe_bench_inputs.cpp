// Generators of the benchmark's PNG files: rows of 8-bit RGB or RGBA samples handed to libpng.
#include "pictoscribe_bench_inputs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <stdexcept>
#include <vector>

#include <png.h>

namespace bench {

namespace {

// Writes a width x height PNG whose rows `fill_row(y, samples)` fills, 3 or 4 samples a pixel.
// libpng's own error handling ends the program on a failure, which is enough here.
void WritePng(const std::filesystem::path& path, int width, int height, int channels,
              const std::function<void(int, std::vector<unsigned char>&)>& fill_row) {
  // A file that cannot be opened throws instead of reaching libpng, so the caller sees which path
  // failed.
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot create " + path.string());
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  // Bit depth 8 for every sample; 4 channels make RGBA and any other count makes RGB, with no
  // interlacing.
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // One buffer serves every row and is not cleared between rows, so `fill_row` must write all
  // width x channels samples or the previous row's values leak through.
  std::vector<unsigned char> row(static_cast<std::size_t>(width) * static_cast<std::size_t>(channels));
  for (int y = 0; y < height; ++y) {
    fill_row(y, row);
    png_write_row(png, row.data());
  }
  // Comes after all `height` rows are written; libpng needs it to finish the image before the
  // struct is destroyed.
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

// A fixed seed yields the same 48 colours on every run, each channel being the low byte of one
// generator output.
std::array<std::array<unsigned char, 3>, 48> SpritePalette() {
  std::array<std::array<unsigned char, 3>, 48> palette{};
  std::mt19937 random(48);
  for (auto& colour : palette) {
    for (auto& channel : colour) channel = static_cast<unsigned char>(random() & 0xFFu);
  }
  return palette;
}

}  // namespace

void WriteSpritePng(const std::filesystem::path& path, int side, int index) {
  // Built once and shared, so every sprite draws from one palette whatever its `index`.
  static const auto palette = SpritePalette();
  struct Blob {
    double x, y, radius;
    int colour;
  };
  // Seeding with `1000 + index` gives each index its own shapes and the same shapes for the same
  // index.
  std::mt19937 random(static_cast<std::uint32_t>(1000 + index));
  std::vector<Blob> blobs;
  // `random() % 6` is 0 to 5, so 4 to 9 blobs.
  int count = 4 + static_cast<int>(random() % 6);
  for (int i = 0; i < count; ++i) {
    // The radius runs from 6 % to just under 20 % of the side; at side 256 that is 15.4 to about
    // 51.2 pixels, with centres between 76.8 and about 179.
    double radius = side * (0.06 + 0.14 * (random() % 1000) / 1000.0);
    double x = side * (0.3 + 0.4 * (random() % 1000) / 1000.0);
    double y = side * (0.3 + 0.4 * (random() % 1000) / 1000.0);
    blobs.push_back({x, y, radius, static_cast<int>(random() % palette.size())});
  }
  WritePng(path, side, side, 4, [&](int y, std::vector<unsigned char>& row) {
    for (int x = 0; x < side; ++x) {
      unsigned char* p = &row[static_cast<std::size_t>(x) * 4];
      p[0] = p[1] = p[2] = p[3] = 0;  // transparent black
      // The last blob that covers the pixel paints it; its edge fades out over 4 pixels.
      for (const Blob& b : blobs) {
        // The pixel centre's depth inside the blob, positive only within its radius.
        double inside = b.radius - std::hypot(x + 0.5 - b.x, y + 0.5 - b.y);
        if (inside <= 0) continue;
        static constexpr unsigned char kEdge[4] = {64, 128, 192, 255};
        // Depth picks an alpha level: below 1 gives 64, below 2 gives 128, below 3 gives 192, and
        // 3 or more gives 255; for example, depth 2.4 gives 192.
        unsigned char alpha = kEdge[std::min(3, static_cast<int>(inside))];
        if (alpha < p[3]) continue;  // a softer edge does not cover an opaque pixel
        const auto& c = palette[static_cast<std::size_t>(b.colour)];
        p[0] = c[0];
        p[1] = c[1];
        p[2] = c[2];
        p[3] = alpha;
      }
    }
  });
}

std::uint64_t WritePhotoPng(const std::filesystem::path& path, int side, bool translucent) {
  const int channels = translucent ? 4 : 3;
  std::vector<std::uint32_t> values;
  values.reserve(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
  // A linear congruential step; the top byte modulo 13, minus 6, gives grain from -6 to 6.
  std::uint32_t seed = 12345;
  auto grain = [&] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 24) % 13) - 6;
  };
  WritePng(path, side, side, channels, [&](int y, std::vector<unsigned char>& row) {
    for (int x = 0; x < side; ++x) {
      double u = x / double(side), v = y / double(side);
      int base[4] = {
          static_cast<int>(128 + 90 * std::sin(3.1 * u + 1.7 * v) + 30 * std::cos(9.0 * v)),
          static_cast<int>(120 + 80 * std::sin(2.3 * v - 1.1 * u) + 35 * std::sin(7.0 * u * v)),
          static_cast<int>(110 + 95 * std::cos(2.9 * u * u + 2.0 * v)),
          static_cast<int>(130 + 100 * std::sin(4.3 * u - 2.6 * v))};
      std::uint32_t argb = 0xFF000000u;
      for (int c = 0; c < channels; ++c) {
        // Alpha is capped at 254 so that every translucent pixel stays below opaque.
        int value = std::clamp(base[c] + grain(), 0, c == 3 ? 254 : 255);
        row[static_cast<std::size_t>(x * channels + c)] = static_cast<unsigned char>(value);
        auto byte = static_cast<std::uint32_t>(value);
        // Channel 0 goes to bits 16 to 23, 1 to bits 8 to 15 and 2 to bits 0 to 7, while alpha
        // replaces the top byte; an opaque image keeps the 0xFF start.
        argb = c < 3 ? (argb & ~(0xFFu << (16 - 8 * c))) | byte << (16 - 8 * c)
                     : (argb & 0xFFFFFFu) | byte << 24;
      }
      values.push_back(argb);
    }
  });
  // Counting distinct values by sort and unique needs one entry per pixel, so 4096 x 4096 holds
  // 16,777,216 values (64 MiB).
  std::sort(values.begin(), values.end());
  return static_cast<std::uint64_t>(std::unique(values.begin(), values.end()) - values.begin());
}

void WriteRandomColourPng(const std::filesystem::path& path, int side) {
  // Seeding with the side makes each size reproducible.
  std::mt19937 random(static_cast<std::uint32_t>(side));
  WritePng(path, side, side, 3, [&](int, std::vector<unsigned char>& row) {
    for (unsigned char& sample : row) sample = static_cast<unsigned char>(random() >> 24);
  });
}

// `argb` must hold width x height pixels, row after row.
void WriteArgbPng(const std::filesystem::path& path, int width, int height, const std::uint32_t* argb) {
  WritePng(path, width, height, 4, [&](int y, std::vector<unsigned char>& row) {
    const std::uint32_t* p = argb + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x = 0; x < width; ++x) {
      // Each ARGB value is unpacked into RGBA order: red from bits 16 to 23, green from bits 8 to
      // 15, blue from the low byte and alpha from the top byte.
      row[4 * static_cast<std::size_t>(x)] = static_cast<unsigned char>(p[x] >> 16);
      row[4 * static_cast<std::size_t>(x) + 1] = static_cast<unsigned char>(p[x] >> 8);
      row[4 * static_cast<std::size_t>(x) + 2] = static_cast<unsigned char>(p[x]);
      row[4 * static_cast<std::size_t>(x) + 3] = static_cast<unsigned char>(p[x] >> 24);
    }
  });
}

}  // namespace bench
