// Counting a large image's colours block by block while it decodes.
#pragma once

#include <cstdint>
#include <vector>

#include "pictoscribe/counting/colour_list.h"
#include "pictoscribe/counting/opaque_table.h"

namespace pictoscribe {

// Counts a large image's values while it decodes, on a thread other than the decoding one:
// in an image of sizes::kOpaqueTablePixels or more, opaque pixels are counted in an OpaqueTable
// as they arrive, and are neither kept nor sorted; of every other pixel each block is sorted by its lowest digit as soon as it has arrived, so
// that only the later passes of the sort wait for the whole image. Counts what CountColours
// counts; such an opaque image in the table's 16 MiB, any other in the room CountColours takes.
class BlockwiseCount {
 public:
  explicit BlockwiseCount(std::size_t pixels) : size_(pixels) {}
  // The next `count` pixels of the image, in order; they are copied.
  void Add(const std::uint32_t* pixels, std::size_t count);
  // The counts, once every pixel has been added.
  ColourCounts Finish();

 private:
  // The pixels that are not opaque, sorted by the lowest digit block by block, then by the
  // other digits in Finish.
  void AddSorted(const std::uint32_t* pixels, std::size_t count);
  ColourCounts FinishSorted();

  OpaqueTable opaque_;
  std::vector<std::uint32_t> others_;      // a block's pixels that are not opaque
  std::size_t size_;
  BulkVector<std::uint32_t> by_lowest_;    // each block's pixels sorted by the lowest digit
  BulkVector<std::uint32_t> pixels_;       // where the next pass sorts to
  std::vector<std::uint32_t> segments_;    // for each block, where each lowest digit starts
  std::vector<std::uint32_t> middle_;      // middle digits counted by group of lowest digits
  std::vector<std::uint32_t> top_;         // alpha bytes counted by group of middle digits
};

}  // namespace pictoscribe
