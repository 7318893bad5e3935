// Counting one image's colours into a colour list (colour_list.h), and adding an image's list
// into the run's registry in place.
#pragma once

#include <cstdint>
#include <vector>

#include "pictoscribe/counting/colour_list.h"

namespace pictoscribe {

// Counts the pixel values of one image: sorts them in their own buffer (a radix sort of 12 + 12
// bits of colour, then the alpha byte) and counts the runs of equal values; an image with few
// runs of equal neighbours sorts its runs instead. The buffer becomes the list's `values`.
// Besides the buffer it takes one more of the same size while sorting, and 8 bytes a distinct
// value after. See blockwise_count.h for a large image counted while it decodes.
ColourCounts CountColours(BulkVector<std::uint32_t> pixels);

// Adds every count of `image` to `registry` in place, filing the values it does not hold yet.
// Takes room for the new values first: when that runs short, std::bad_alloc leaves `registry` as
// it was. A buffer that must grow grows by half again, so a run's later images find room.
void AddCounts(ColourCounts& registry, const ColourCounts& image);

// Undoes AddCounts(registry, image): takes the counts off again and removes the values that are
// left with none. Allocates nothing.
void RemoveCounts(ColourCounts& registry, const ColourCounts& image);

}  // namespace pictoscribe
