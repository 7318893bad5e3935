// Colour counts as two parallel sorted arrays: every distinct ARGB value once, in ascending
// unsigned order (the order the legend lists them in), beside its 64-bit pixel count. One image's
// values are counted by sorting them; the run's registry is such a list that each image's counts
// are summed into.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// Leaves what a vector grows by uninitialised: an image's counts, millions of them, are written
// in parts side by side right after the list is sized, and clearing it first on one thread took
// longer than writing them.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
  template <class U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

struct ColourCounts {
  std::vector<std::uint32_t> values;  // strictly ascending
  // counts[i] pixels carried values[i]; never 0
  std::vector<std::uint64_t, UninitialisedAllocator<std::uint64_t>> counts;

  std::size_t size() const { return values.size(); }
  bool empty() const { return values.empty(); }
  // The index of `argb`, or the index where it would go when it is not there.
  std::size_t LowerBound(std::uint32_t argb) const;
};

// Counts the pixel values of one image: sorts them in their own buffer (a radix sort of 12 + 12
// bits of colour, then the alpha byte) and counts the runs of equal values; an image with few
// runs of equal neighbours sorts its runs instead. The buffer becomes the list's `values`.
// Besides the buffer it takes one more of the same size while sorting, and 8 bytes a distinct
// value after. See blockwise_count.h for a large image counted while it decodes.
ColourCounts CountColours(std::vector<std::uint32_t> pixels);

// Every value of `a` or `b` once, with the two counts added: `a` stays as it is, and `b` is taken
// over as it is when `a` is empty.
ColourCounts SumCounts(const ColourCounts& a, ColourCounts b);
