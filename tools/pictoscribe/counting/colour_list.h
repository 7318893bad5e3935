// The colour list, the type every part of the counting shares: two parallel sorted arrays, every
// distinct ARGB value once in ascending unsigned order (the order the legend lists them in),
// beside its 64-bit pixel count. One image's counts are such a list, and so is the run's registry.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pictoscribe/counting/bulk_memory.h"

namespace pictoscribe {

struct ColourCounts {
  BulkVector<std::uint32_t> values;  // strictly ascending
  BulkVector<std::uint64_t> counts;  // counts[i] pixels carried values[i]; never 0

  std::size_t size() const { return values.size(); }
  bool empty() const { return values.empty(); }
  // The index of `argb`, or the index where it would go when it is not there.
  std::size_t LowerBound(std::uint32_t argb) const;
};

}  // namespace pictoscribe
