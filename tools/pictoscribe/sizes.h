// Every size threshold of the conversion in one place. Which image size takes which path:
//   below 2 Mi pixels (kAlongsidePixels): decoded on the calling thread in blocks of 64 Ki pixels
//     (kBlockPixels) into one buffer, then counted by CountColours, on this thread alone below
//     2 Mi pixels (2 * kPartPixels), which is every such image;
//   from 2 Mi pixels: decoded on a thread of its own in blocks of 256 Ki pixels
//     (kAlongsideBlockPixels) while this thread writes the data lines and counts the blocks
//     (BlockwiseCount), whose later passes run in up to WorkerCount() parts of 1 Mi pixels or more.
// A legend of 64 Ki lines or more (2 * kLegendBlockLines) that is not kept as text is formatted
// in blocks on up to kMostLegendParts threads; a legend of at most kMostKeptLegendLines lines is
// kept as text for the next image when most of its lines came from earlier images.
#pragma once

#include <cstddef>

namespace sizes {

constexpr int kBlockPixels = 1 << 16;
constexpr std::size_t kAlongsidePixels = std::size_t{1} << 21;
constexpr int kAlongsideBlockPixels = 1 << 18;
// Work below 2 * kPartPixels items is done on the calling thread alone.
constexpr std::size_t kPartPixels = std::size_t{1} << 20;
constexpr std::size_t kLegendBlockLines = std::size_t{1} << 15;
// Four parts format faster than the lines are written out; more would only hold more text.
constexpr int kMostLegendParts = 4;
// About 75 bytes a line: the line on the console, in the data file, and where it starts.
constexpr std::size_t kMostKeptLegendLines = std::size_t{1} << 21;

}  // namespace sizes
