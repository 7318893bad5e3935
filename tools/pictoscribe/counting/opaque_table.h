// Counting a large image's opaque pixels as they arrive, in a table of one count for every
// colour, so that they need neither be kept nor sorted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "pictoscribe/counting/colour_list.h"

namespace pictoscribe {

// A count for each of the 2^24 opaque values FF000000 to FFFFFFFF: 16 MiB of 8-bit counts
// mapped on first use, in huge pages where the system has them, which only the values seen touch.
// A value seen more than 255 times keeps the rest of its count aside (at most one such value for
// every 255 pixels, each set aside once every 255 of its pixels), so fresh memory to clear and
// the cache's load are a quarter of what 32-bit counts would take.
class OpaqueTable {
 public:
  OpaqueTable() = default;
  ~OpaqueTable();
  OpaqueTable(const OpaqueTable&) = delete;
  OpaqueTable& operator=(const OpaqueTable&) = delete;

  // Counts the opaque values of [begin, end) and copies every other to `others`; returns where
  // those copies end. Maps the table at the first opaque value (std::bad_alloc when it cannot).
  std::uint32_t* Add(const std::uint32_t* begin, const std::uint32_t* end, std::uint32_t* others);

  // Appends every value counted, ascending, to `out`, whose values must all be lower, and gives
  // the table back span by span as it is read, so that the list's counts, whose pages are
  // touched as they are written, take the room it frees. The spans are read in parts side by
  // side, each part's values going straight to their places.
  void MoveInto(ColourCounts& out);

  // The table is read and given back in spans of one huge page.
  static constexpr std::size_t kSpanValues = (std::size_t{2} << 20) / sizeof(std::uint8_t);
  static constexpr std::size_t kSpans = (std::size_t{1} << 24) / kSpanValues;

 private:
  void Map();
  void Unmap();

  // Seen at all: from 1 on. A count that would pass 255 goes back to 1 and puts 255 aside, so it
  // never returns to 0.
  std::uint8_t* counts_ = nullptr;
  std::unordered_map<std::uint32_t, std::uint64_t> set_aside_;
  // How many distinct values each span holds, counted as they first arrive, so the table is read
  // once, and in parts that know where their values go.
  std::size_t distinct_[kSpans] = {};
};

}  // namespace pictoscribe
