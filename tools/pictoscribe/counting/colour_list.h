// The colour list, the type every part of the counting shares: two parallel sorted arrays, every
// distinct ARGB value once in ascending unsigned order (the order the legend lists them in),
// beside its 64-bit pixel count. One image's counts are such a list, and so is the run's registry.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace pictoscribe {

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

}  // namespace pictoscribe
