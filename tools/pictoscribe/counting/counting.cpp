// DecodeAndCount: the path an image takes by its size (sizes.h).
#include "pictoscribe/counting/counting.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "pictoscribe/counting/blockwise_count.h"

namespace pictoscribe {

using sizes::kAlongsideBlockPixels;
using sizes::kAlongsidePixels;
using sizes::kBlockPixels;

bool DecodeAndCount(PixmapReader& pix, const RowHandler& rows, ColourCounts& counts) {
  const auto width = static_cast<std::size_t>(pix.Width());
  const std::size_t size = width * static_cast<std::size_t>(pix.Height());
  if (size >= kAlongsidePixels) {
    BlockwiseCount count(size);
    bool loaded = DecodeAlongside(pix, std::max(1, kAlongsideBlockPixels / pix.Width()),
                                  [&](const std::uint32_t* block, int n) {
                                    rows(block, n);
                                    count.Add(block, static_cast<std::size_t>(n) * width);
                                  });
    if (loaded) counts = count.Finish();
    return loaded;
  }
  // A smaller image decodes on this thread, straight into the buffer its values are sorted in.
  BulkVector<std::uint32_t> pixels(size);
  const int block_rows = std::max(1, kBlockPixels / pix.Width());
  for (int y = 0; y < pix.Height(); y += block_rows) {
    int n = std::min(block_rows, pix.Height() - y);
    std::uint32_t* block = pixels.data() + static_cast<std::size_t>(y) * width;
    if (!pix.ReadRows(block, n)) return false;
    rows(block, n);
  }
  counts = CountColours(std::move(pixels));
  return true;
}

}  // namespace pictoscribe
