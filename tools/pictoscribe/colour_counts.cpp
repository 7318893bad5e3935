// Counting a whole image by a least-significant-digit radix sort and run lengths, and summing
// sorted lists by a merge walk. Large images are sorted and counted in parts on several threads.
#include "pictoscribe/colour_counts.h"

#include <algorithm>
#include <utility>

#include "pictoscribe/radix_passes.h"

using namespace radix;

namespace {

// Sorts `items` by value, ascending, in `parts` slices side by side. A pass whose digit is the
// same in every item moves nothing.
template <class Item>
void RadixSort(std::vector<Item>& items, int parts) {
  const std::size_t n = items.size();
  std::vector<Item> scratch;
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
std::size_t CountRunsUpTo(const std::vector<std::uint32_t>& pixels, std::size_t most) {
  std::size_t runs = pixels.empty() ? 0 : 1;
  for (std::size_t i = 1; i < pixels.size() && runs <= most; ++i) runs += pixels[i] != pixels[i - 1];
  return runs;
}

}  // namespace

std::size_t ColourCounts::LowerBound(std::uint32_t argb) const {
  return static_cast<std::size_t>(std::lower_bound(values.begin(), values.end(), argb) - values.begin());
}

ColourCounts CountColours(std::vector<std::uint32_t> pixels) {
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
  std::vector<std::uint64_t> items(runs);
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

ColourCounts SumCounts(const ColourCounts& a, ColourCounts b) {
  if (a.empty()) return b;
  std::size_t size = 0;
  for (std::size_t i = 0, j = 0; i < a.size() || j < b.size(); ++size) {
    if (j == b.size() || (i < a.size() && a.values[i] < b.values[j])) {
      ++i;
    } else {
      i += i < a.size() && a.values[i] == b.values[j];
      ++j;
    }
  }
  ColourCounts out;
  out.values.resize(size);
  out.counts.resize(size);
  for (std::size_t i = 0, j = 0, k = 0; k < size; ++k) {
    if (j == b.size() || (i < a.size() && a.values[i] < b.values[j])) {
      out.values[k] = a.values[i];
      out.counts[k] = a.counts[i++];
    } else {
      out.values[k] = b.values[j];
      out.counts[k] = b.counts[j];
      if (i < a.size() && a.values[i] == b.values[j]) out.counts[k] += a.counts[i++];
      ++j;
    }
  }
  return out;
}

