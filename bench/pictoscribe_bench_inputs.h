// The images Pictoscribe's benchmark converts, written as PNG files with libpng. Every generator
// has a fixed seed, so every run of the benchmark converts the same files.
#pragma once

#include <cstdint>
#include <filesystem>

namespace bench {

// A game sprite, `side` pixels square, RGBA: blobs in colours of one shared 48-colour palette,
// their edges softened in 4 alpha levels, transparent black around them. `index` picks the shapes.
void WriteSpritePng(const std::filesystem::path& path, int side, int index);

// Smooth colour fields with grain, like a photo: neighbours differ a little, and the whole holds
// over a million distinct colours. With `translucent` an alpha field of the same kind, kept below
// 255, makes every pixel translucent. Returns the number of distinct ARGB values.
std::uint64_t WritePhotoPng(const std::filesystem::path& path, int side, bool translucent);

// Opaque pixels of random colours: nearly every pixel a colour of its own.
void WriteRandomColourPng(const std::filesystem::path& path, int side);

}  // namespace bench

namespace bench {

// Writes `width` x `height` ARGB pixels as an RGBA PNG.
void WriteArgbPng(const std::filesystem::path& path, int width, int height, const std::uint32_t* argb);

}  // namespace bench
