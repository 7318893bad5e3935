// Counting a large image's opaque pixels as they arrive, in a table of one count for every
// colour, so that they need neither be kept nor sorted.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pictoscribe/counting/colour_list.h"

namespace pictoscribe {

// A count for each of the 2^24 opaque values FF000000 to FFFFFFFF: 64 MiB mapped on first use,
// in huge pages where the system has them, which only the values seen touch. Counts up to
// 2^32 - 1 pixels, so it serves images of fewer pixels than that.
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
  // the table back, page by page as it is read, so that the list grows into the room it frees.
  void MoveInto(ColourCounts& out);

 private:
  void Map();
  void Unmap();

  std::uint32_t* counts_ = nullptr;
};

}  // namespace pictoscribe
