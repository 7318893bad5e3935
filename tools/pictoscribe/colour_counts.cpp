// Counting by a least-significant-digit radix sort and run lengths, and summing sorted lists by a
// merge walk. Large images are sorted and counted in parts on several threads.
#include "pictoscribe/colour_counts.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "pictoscribe/parallel.h"

namespace {

// The digits, lowest first: 12 + 12 bits of colour, then the alpha byte, whose pass an opaque
// image skips since every value has the same alpha.
constexpr int kPasses = 3;
constexpr int kShift[kPasses] = {0, 12, 24};
constexpr std::uint32_t kMask[kPasses] = {0xFFFu, 0xFFFu, 0xFFu};
constexpr std::size_t kLowestDigits = 1u << 12;
constexpr std::size_t kMiddleDigits = 1u << 12;
constexpr std::size_t kTopDigits = 1u << 8;
// Digits of 12 bits fall into 16 groups by their top 4 bits; a pass shares out whole groups.
constexpr std::size_t kGroups = 16;
std::size_t Group(std::uint32_t digit) { return digit >> 8; }
// Below this many pixels an image is counted on the calling thread alone.
constexpr std::size_t kPartPixels = std::size_t{1} << 20;

using Histogram = std::vector<std::size_t>;

int PartsFor(std::size_t n) {
  return n < 2 * kPartPixels ? 1 : std::min(WorkerCount(), static_cast<int>(n / kPartPixels));
}

// What is sorted: a pixel value alone, or a run of equal pixels with the value in the high half
// and the run's length in the low half.
std::uint32_t Value(std::uint32_t item) { return item; }
std::uint32_t Value(std::uint64_t item) { return static_cast<std::uint32_t>(item >> 32); }
std::uint64_t Pixels(std::uint32_t) { return 1; }
std::uint64_t Pixels(std::uint64_t item) { return item & 0xFFFFFFFFu; }

template <class Item>
std::uint32_t Digit(Item item, int pass) {
  return (Value(item) >> kShift[pass]) & kMask[pass];
}

// Counts the digit in [begin, end). Images hold long runs of equal digits, so a run's count is
// kept in a register rather than added in memory item by item.
template <class Item>
void CountDigits(const Item* begin, const Item* end, int pass, Histogram& out) {
  out.assign(kMask[pass] + 1, 0);
  if (begin == end) return;
  std::uint32_t digit = Digit(*begin, pass);
  std::size_t run = 0;
  for (const Item* p = begin; p != end; ++p) {
    std::uint32_t d = Digit(*p, pass);
    if (d != digit) {
      out[digit] += run;
      digit = d;
      run = 0;
    }
    ++run;
  }
  out[digit] += run;
}

// Moves [begin, end) into `to` at the positions `next` gives for each digit, in order.
template <class Item>
void Scatter(const Item* begin, const Item* end, int pass, Histogram& next, Item* to) {
  if (begin == end) return;
  std::uint32_t digit = Digit(*begin, pass);
  std::size_t at = next[digit];
  for (const Item* p = begin; p != end; ++p) {
    std::uint32_t d = Digit(*p, pass);
    if (d != digit) {
      next[digit] = at;
      digit = d;
      at = next[d];
    }
    to[at++] = *p;
  }
  next[digit] = at;
}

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

// Where part `part` of the sorted items begins: the part's near-equal share, moved on to the
// start of the next value, so that no value is split between parts.
template <class Item>
std::size_t ValueAlignedStart(const Item* sorted, std::size_t n, int part, int parts) {
  std::size_t at = PartStart(n, part, parts);
  while (at > 0 && at < n && Value(sorted[at]) == Value(sorted[at - 1])) ++at;
  return at;
}

// The counts of the n sorted items: the runs of equal values, found in parts side by side. Each
// part writes its counts at their final places and its values to the front of its own slice of
// `values`, which holds at least n and may be the very buffer of `sorted`; the slices then move
// down into one list.
template <class Item>
ColourCounts CountSorted(const Item* sorted, std::size_t n, std::vector<std::uint32_t> values, int parts) {
  const auto slices = static_cast<std::size_t>(parts);
  std::vector<std::size_t> start(slices + 1);
  for (std::size_t p = 0; p <= slices; ++p) start[p] = ValueAlignedStart(sorted, n, static_cast<int>(p), parts);
  std::vector<std::size_t> first(slices + 1, 0);
  RunInParallel(parts, [&](int part) {
    auto p = static_cast<std::size_t>(part);
    std::size_t distinct = 0;
    for (std::size_t i = start[p]; i < start[p + 1]; ++i) {
      distinct += i == start[p] || Value(sorted[i]) != Value(sorted[i - 1]);
    }
    first[p + 1] = distinct;
  });
  for (std::size_t p = 0; p < slices; ++p) first[p + 1] += first[p];
  ColourCounts out;
  out.counts.resize(first.back());
  RunInParallel(parts, [&](int part) {
    auto p = static_cast<std::size_t>(part);
    std::size_t d = start[p];
    std::uint64_t* counts = out.counts.data() + first[p] - start[p];
    for (std::size_t i = start[p]; i < start[p + 1]; ++d) {
      std::uint32_t value = Value(sorted[i]);
      std::uint64_t count = 0;
      for (; i < start[p + 1] && Value(sorted[i]) == value; ++i) count += Pixels(sorted[i]);
      values[d] = value;
      counts[d] = count;
    }
  });
  for (std::size_t p = 1; p < slices; ++p) {
    std::memmove(values.data() + first[p], values.data() + start[p],
                 (first[p + 1] - first[p]) * sizeof(std::uint32_t));
  }
  values.resize(first.back());
  out.values = std::move(values);
  return out;
}

// The number of runs of equal neighbours.
std::size_t CountRuns(const std::vector<std::uint32_t>& pixels) {
  std::size_t runs = 0;
  for (std::size_t i = 0; i < pixels.size(); ++i) runs += i == 0 || pixels[i] != pixels[i - 1];
  return runs;
}

}  // namespace

std::size_t ColourCounts::LowerBound(std::uint32_t argb) const {
  return static_cast<std::size_t>(std::lower_bound(values.begin(), values.end(), argb) - values.begin());
}

ColourCounts CountColours(std::vector<std::uint32_t> pixels) {
  // Game art holds long runs of equal pixels: where there are few runs, the runs are sorted
  // instead of the pixels, each with its length, in a quarter of the room.
  std::size_t runs = CountRuns(pixels);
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

namespace {

// Shares groups [0, kGroups) out into `parts` ranges of about equal size; returns the
// boundaries, parts + 1 of them.
std::vector<std::size_t> ShareGroups(const std::vector<std::size_t>& group_sizes, int parts) {
  std::size_t total = 0;
  for (std::size_t size : group_sizes) total += size;
  std::vector<std::size_t> bounds{0};
  std::size_t at = 0;
  for (std::size_t g = 0; g < kGroups; ++g) {
    at += group_sizes[g];
    while (bounds.size() < static_cast<std::size_t>(parts) && at * static_cast<std::size_t>(parts) >= total * bounds.size()) {
      bounds.push_back(g + 1);
    }
  }
  while (bounds.size() <= static_cast<std::size_t>(parts)) bounds.push_back(kGroups);
  bounds.back() = kGroups;
  return bounds;
}

// Each part's starting position for every digit of a pass: the part's items of one digit
// follow the earlier parts' items of that digit. `table` counts the digits by group (`digits` a
// group), and part p takes groups [bounds[p], bounds[p + 1]).
std::vector<Histogram> Starts(const std::vector<std::size_t>& table, std::size_t digits,
                              const std::vector<std::size_t>& bounds) {
  const std::size_t parts = bounds.size() - 1;
  std::vector<Histogram> next(parts, Histogram(digits));
  std::size_t at = 0;
  for (std::size_t d = 0; d < digits; ++d) {
    for (std::size_t p = 0; p < parts; ++p) {
      next[p][d] = at;
      for (std::size_t g = bounds[p]; g < bounds[p + 1]; ++g) at += table[g * digits + d];
    }
  }
  return next;
}

}  // namespace

void BlockwiseCount::Add(const std::uint32_t* pixels, std::size_t count) {
  if (added_ == 0) {
    // Both buffers grow block by block, so the decoding thread never waits for all their pages
    // to be cleared at once.
    by_lowest_.reserve(size_);
    pixels_.reserve(size_);
    middle_.assign(kGroups * kMiddleDigits, 0);
    top_.assign(kGroups * kTopDigits, 0);
  }
  by_lowest_.resize(added_ + count);
  pixels_.resize(added_ + count);
  Histogram next(kLowestDigits, 0);
  for (const std::uint32_t* p = pixels; p != pixels + count; ++p) {
    std::uint32_t lowest = Digit(*p, 0), middle = Digit(*p, 1);
    ++next[lowest];
    ++middle_[Group(lowest) * kMiddleDigits + middle];
    ++top_[Group(middle) * kTopDigits + Digit(*p, 2)];
  }
  std::size_t at = added_;
  for (std::size_t& start : next) {
    segments_.push_back(static_cast<std::uint32_t>(at));
    at += std::exchange(start, at);
  }
  segments_.push_back(static_cast<std::uint32_t>(at));
  Scatter(pixels, pixels + count, 0, next, by_lowest_.data());
  added_ += count;
}

ColourCounts BlockwiseCount::Finish() {
  if (added_ == 0) return {};
  const std::size_t n = added_;
  const std::size_t blocks = segments_.size() / (kLowestDigits + 1);
  const int parts = PartsFor(n);
  // By the middle digit: each part reads the blocks' pixels of its groups of lowest digits, one
  // lowest digit after another, into the pixel buffer.
  std::vector<std::size_t> lowest_groups(kGroups, 0);
  for (std::size_t g = 0; g < kGroups; ++g) {
    for (std::size_t d = 0; d < kMiddleDigits; ++d) lowest_groups[g] += middle_[g * kMiddleDigits + d];
  }
  std::vector<std::size_t> bounds = ShareGroups(lowest_groups, parts);
  std::vector<Histogram> next = Starts(middle_, kMiddleDigits, bounds);
  RunInParallel(parts, [&](int part) {
    auto p = static_cast<std::size_t>(part);
    for (std::size_t d = bounds[p] * (kLowestDigits / kGroups); d < bounds[p + 1] * (kLowestDigits / kGroups); ++d) {
      for (std::size_t b = 0; b < blocks; ++b) {
        const std::uint32_t* segment = segments_.data() + b * (kLowestDigits + 1) + d;
        Scatter(by_lowest_.data() + segment[0], by_lowest_.data() + segment[1], 1, next[p], pixels_.data());
      }
    }
  });
  // By the alpha byte, unless it is the same everywhere: each part takes the pixels of its
  // groups of middle digits, a slice of the buffer, into the other buffer.
  std::vector<std::size_t> middle_groups(kGroups, 0);
  std::vector<std::size_t> alphas(kTopDigits, 0);
  for (std::size_t g = 0; g < kGroups; ++g) {
    for (std::size_t d = 0; d < kTopDigits; ++d) {
      middle_groups[g] += top_[g * kTopDigits + d];
      alphas[d] += top_[g * kTopDigits + d];
    }
  }
  std::vector<std::uint32_t>* sorted = &pixels_;
  if (std::find(alphas.begin(), alphas.end(), n) == alphas.end()) {
    bounds = ShareGroups(middle_groups, parts);
    std::vector<std::size_t> slice(bounds.size(), 0);
    for (std::size_t p = 1; p < bounds.size(); ++p) {
      slice[p] = slice[p - 1];
      for (std::size_t g = bounds[p - 1]; g < bounds[p]; ++g) slice[p] += middle_groups[g];
    }
    next = Starts(top_, kTopDigits, bounds);
    RunInParallel(parts, [&](int part) {
      auto p = static_cast<std::size_t>(part);
      Scatter(pixels_.data() + slice[p], pixels_.data() + slice[p + 1], 2, next[p], by_lowest_.data());
    });
    sorted = &by_lowest_;
  }
  std::vector<std::uint32_t> values = std::move(*sorted);
  pixels_ = std::vector<std::uint32_t>();
  by_lowest_ = std::vector<std::uint32_t>();
  const std::uint32_t* data = values.data();
  return CountSorted(data, n, std::move(values), parts);
}
