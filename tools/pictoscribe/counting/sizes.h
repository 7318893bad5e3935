// Every size threshold of the conversion in one place. Which image size takes which path:
//   below 2 Mi pixels (kAlongsidePixels): decoded on the calling thread in blocks of 64 Ki pixels
//     (kBlockPixels) into one buffer, then counted by CountColours on this thread alone (work
//     of fewer than 2 * kPartPixels items is never split);
//   from 2 Mi pixels: decoded on a thread of its own in blocks of 256 Ki pixels
//     (kAlongsideBlockPixels) while this thread writes the data lines and counts the blocks
//     (BlockwiseCount), all of them sorted, the sort's later passes in up to WorkerCount() parts
//     of at least kPartPixels items;
//   from 8 Mi pixels (kOpaqueTablePixels), where the sort's two buffers (64 MiB) would take
//     four times the table: opaque pixels counted in a table of every opaque colour (16 MiB)
//     instead. (Set when the table took 64 MiB; a lower threshold has not been measured since.)
// A legend of at most kMostKeptLegendLines lines is kept as text for the next image when most of
// its lines came from earlier images. One that is not is formatted as it goes, in blocks of
// kLegendBlockLines lines, on up to kMostLegendParts threads from 2 * kLegendBlockLines lines on.
#pragma once

#include <cstddef>

namespace pictoscribe {
namespace sizes {

constexpr int kBlockPixels = 1 << 16;
constexpr std::size_t kAlongsidePixels = std::size_t{1} << 21;
constexpr int kAlongsideBlockPixels = 1 << 18;
constexpr std::size_t kOpaqueTablePixels = std::size_t{1} << 23;
// Work below 2 * kPartPixels items is done on the calling thread alone.
constexpr std::size_t kPartPixels = std::size_t{1} << 20;
// A ring of 2 * kMostLegendParts blocks stays under malloc's mapping threshold (main.cpp), so the
// file's and the console's legend, and every image's, reuse the same pages instead of mapping
// fresh ones and faulting them in each time.
constexpr std::size_t kLegendBlockLines = std::size_t{1} << 13;
// Four parts format faster than the lines are written out; more would only hold more text.
constexpr int kMostLegendParts = 4;
// About 75 bytes a line: the line on the console, in the data file, and where it starts.
constexpr std::size_t kMostKeptLegendLines = std::size_t{1} << 21;

}  // namespace sizes

}  // namespace pictoscribe
