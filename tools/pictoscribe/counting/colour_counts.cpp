// Counting a whole image by a least-significant-digit radix sort and run lengths, and summing
// sorted lists by a merge walk. Large images are sorted and counted in parts on several threads.
#include "pictoscribe/counting/colour_counts.h"

#include <algorithm>
#include <utility>

#include "pictoscribe/counting/radix_passes.h"

namespace pictoscribe {

using namespace radix;

namespace {

// Sorts `items` by value, ascending, in `parts` slices side by side. A pass whose digit is the
// same in every item moves nothing.
template <class Item>
void RadixSort(BulkVector<Item>& items, int parts) {
  const std::size_t n = items.size();
  BulkVector<Item> scratch;
  std::vector<Histogram> next(static_cast<std::size_t>(parts));
  for (int pass = 0; pass < kPasses; ++pass) {
    const Item* from = items.data();
    RunInParallel(parts, [&](int part) {
      CountDigits(from + PartStart(n, part, parts), from + PartStart(n, part + 1, parts), pass,
                  next[static_cast<std::size_t>(part)]);
    });
    // Each part's items of one digit follow the earlier parts' items of that digit.
    std::size_t at = 0;
    bool one_digit = false;
    for (std::uint32_t d = 0; d <= kMask[pass]; ++d) {
      std::size_t digit_start = at;
      for (Histogram& h : next) at += std::exchange(h[d], at);
      one_digit = one_digit || at - digit_start == n;
    }
    if (one_digit) continue;
    if (scratch.empty()) scratch.resize(n);
    Item* to = scratch.data();
    RunInParallel(parts, [&](int part) {
      Scatter(from + PartStart(n, part, parts), from + PartStart(n, part + 1, parts), pass,
              next[static_cast<std::size_t>(part)], to);
    });
    items.swap(scratch);
  }
}

// The number of runs of equal neighbours, counted until there are more than `most`.
std::size_t CountRunsUpTo(const BulkVector<std::uint32_t>& pixels, std::size_t most) {
  std::size_t runs = pixels.empty() ? 0 : 1;
  for (std::size_t i = 1; i < pixels.size() && runs <= most; ++i) runs += pixels[i] != pixels[i - 1];
  return runs;
}

}  // namespace

std::size_t ColourCounts::LowerBound(std::uint32_t argb) const {
  return static_cast<std::size_t>(std::lower_bound(values.begin(), values.end(), argb) - values.begin());
}

ColourCounts CountColours(BulkVector<std::uint32_t> pixels) {
  // Game art holds long runs of equal pixels: where there are few runs, the runs are sorted
  // instead of the pixels, each with its length, in a quarter of the room.
  std::size_t runs = CountRunsUpTo(pixels, pixels.size() / 4);
  if (runs > pixels.size() / 4) {
    const int parts = PartsFor(pixels.size());
    RadixSort(pixels, parts);
    const std::uint32_t* sorted = pixels.data();
    const std::size_t n = pixels.size();
    return CountSorted(sorted, n, std::move(pixels), parts);
  }
  BulkVector<std::uint64_t> items(runs);
  for (std::size_t i = 0, r = 0; i < pixels.size(); ++r) {
    std::size_t j = i + 1;
    while (j < pixels.size() && pixels[j] == pixels[i]) ++j;
    items[r] = std::uint64_t{pixels[i]} << 32 | (j - i);
    i = j;
  }
  const int parts = PartsFor(items.size());
  RadixSort(items, parts);
  return CountSorted(items.data(), items.size(), std::move(pixels), parts);
}

void AddCounts(ColourCounts& registry, const ColourCounts& image) {
  if (image.empty()) return;
  // Where each of the image's values goes: found by binary search from the last one found, since
  // an image holds few values beside a run's registry.
  std::size_t added = 0;
  for (std::size_t k = 0, at = 0; k < image.size(); ++k) {
    at = static_cast<std::size_t>(
        std::lower_bound(registry.values.begin() + static_cast<std::ptrdiff_t>(at), registry.values.end(),
                         image.values[k]) -
        registry.values.begin());
    added += at == registry.size() || registry.values[at] != image.values[k];
  }
  const std::size_t old_size = registry.size();
  const std::size_t size = old_size + added;
  if (size > registry.values.capacity()) {
    std::size_t room = std::max(size, old_size + old_size / 2);
    registry.values.reserve(room);
    registry.counts.reserve(room);
  } else if (size > registry.counts.capacity()) {
    registry.counts.reserve(registry.values.capacity());
  }
  registry.values.resize(size);
  registry.counts.resize(size);
  // Merged from the back, so that every entry moves at most once and nothing is overwritten
  // before it has moved.
  std::size_t i = old_size, k = image.size(), out = size;
  while (k > 0) {
    std::uint32_t v = image.values[k - 1];
    if (i > 0 && registry.values[i - 1] > v) {
      --i;
      --out;
      registry.values[out] = registry.values[i];
      registry.counts[out] = registry.counts[i];
    } else if (i > 0 && registry.values[i - 1] == v) {
      --i;
      --k;
      --out;
      registry.values[out] = v;
      registry.counts[out] = registry.counts[i] + image.counts[k];
    } else {
      --k;
      --out;
      registry.values[out] = v;
      registry.counts[out] = image.counts[k];
    }
  }
}

void RemoveCounts(ColourCounts& registry, const ColourCounts& image) {
  std::size_t out = 0;
  for (std::size_t i = 0, k = 0; i < registry.size(); ++i) {
    std::uint64_t count = registry.counts[i];
    while (k < image.size() && image.values[k] < registry.values[i]) ++k;
    if (k < image.size() && image.values[k] == registry.values[i]) count -= image.counts[k++];
    if (count == 0) continue;
    registry.values[out] = registry.values[i];
    registry.counts[out] = count;
    ++out;
  }
  registry.values.resize(out);
  registry.counts.resize(out);
}

}  // namespace pictoscribe
