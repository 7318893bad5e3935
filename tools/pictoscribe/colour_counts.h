// Colour counts as two parallel sorted arrays: every distinct ARGB value once, in ascending
// unsigned order (the order the legend lists them in), beside its 64-bit pixel count. One image's
// values are counted by sorting them; the run's registry is such a list that each image's counts
// are summed into.
#pragma once

#include <cstdint>
#include <vector>

struct ColourCounts {
  std::vector<std::uint32_t> values;  // strictly ascending
  std::vector<std::uint64_t> counts;  // counts[i] pixels carried values[i]; never 0

  std::size_t size() const { return values.size(); }
  bool empty() const { return values.empty(); }
  // The index of `argb`, or the index where it would go when it is not there.
  std::size_t LowerBound(std::uint32_t argb) const;
};

// Counts the pixel values of one image: sorts them in their own buffer (three radix passes of 11
// bits) and counts the runs of equal values. The buffer becomes the list's `values`. Besides the
// buffer it takes one more of the same size while sorting, and 8 bytes a distinct value after.
ColourCounts CountColours(std::vector<std::uint32_t> pixels);

// Counts a large image's values while it decodes, on a thread other than the decoding one: each
// block of pixels is sorted by its lowest digit as soon as it has arrived, so that only the later
// passes of the sort wait for the whole image. Counts what CountColours counts, in the same room.
class BlockwiseCount {
 public:
  explicit BlockwiseCount(std::size_t pixels) : size_(pixels) {}
  // The next `count` pixels of the image, in order; they are copied.
  void Add(const std::uint32_t* pixels, std::size_t count);
  // The counts, once every pixel has been added.
  ColourCounts Finish();

 private:
  std::size_t size_;
  std::size_t added_ = 0;
  std::vector<std::uint32_t> by_lowest_;   // each block's pixels sorted by the lowest digit
  std::vector<std::uint32_t> pixels_;      // where the next pass sorts to
  std::vector<std::uint32_t> segments_;    // for each block, where each lowest digit starts
  std::vector<std::size_t> middle_;        // middle digits counted by group of lowest digits
  std::vector<std::size_t> top_;           // alpha bytes counted by group of middle digits
};

// Every value of `a` or `b` once, with the two counts added: `a` stays as it is, and `b` is taken
// over as it is when `a` is empty.
ColourCounts SumCounts(const ColourCounts& a, ColourCounts b);
