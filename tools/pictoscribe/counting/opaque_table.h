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
  // the table back a huge page at a time as it is read, so that the list, whose pages are
  // touched as it is written, takes the room the table frees. Read on this thread alone: parts
  // side by side would touch every page of the list at once while all of the table is still held.
  void MoveInto(ColourCounts& out);

 private:
  void Map();
  void Unmap();

  // Seen at all: from 1 on. A count that would pass 255 goes back to 1 and puts 255 aside, so it
  // never returns to 0.
  std::uint8_t* counts_ = nullptr;
  std::unordered_map<std::uint32_t, std::uint64_t> set_aside_;
  // How many distinct values the table holds, counted as they first arrive.
  std::size_t distinct_ = 0;
};

}  // namespace pictoscribe
