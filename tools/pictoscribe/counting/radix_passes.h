// The passes of the least-significant-digit radix sort that counts colours, shared by the
// whole-image count and the block-by-block one: the digits, counting and scattering them, and
// counting the runs of sorted items. Internal to the colour counts.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "pictoscribe/counting/colour_list.h"
#include "pictoscribe/counting/parallel.h"
#include "pictoscribe/counting/sizes.h"

namespace pictoscribe {
namespace radix {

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
inline std::size_t Group(std::uint32_t digit) { return digit >> 8; }
using Histogram = std::vector<std::size_t>;

inline int PartsFor(std::size_t n) {
  return n < 2 * sizes::kPartPixels ? 1 : std::min(WorkerCount(), static_cast<int>(n / sizes::kPartPixels));
}

// What is sorted: a pixel value alone, or a run of equal pixels with the value in the high half
// and the run's length in the low half.
inline std::uint32_t Value(std::uint32_t item) { return item; }
inline std::uint32_t Value(std::uint64_t item) { return static_cast<std::uint32_t>(item >> 32); }
inline std::uint64_t Pixels(std::uint32_t) { return 1; }
inline std::uint64_t Pixels(std::uint64_t item) { return item & 0xFFFFFFFFu; }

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
ColourCounts CountSorted(const Item* sorted, std::size_t n, BulkVector<std::uint32_t> values, int parts) {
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
    if (start[p] == start[p + 1]) return;
    // Without a branch where a run ends, which in a photo comes after one or two items at
    // random: every item writes its value and the run's count so far over its run's entry.
    std::uint32_t* value_at = values.data() + start[p];
    std::uint64_t* count_at = out.counts.data() + first[p];
    std::uint32_t last = Value(sorted[start[p]]);
    std::uint64_t count = 0;
    for (std::size_t i = start[p]; i < start[p + 1]; ++i) {
      const std::uint32_t value = Value(sorted[i]);
      const bool fresh = value != last;
      value_at += fresh;
      count_at += fresh;
      count = (fresh ? 0 : count) + Pixels(sorted[i]);
      *value_at = value;
      *count_at = count;
      last = value;
    }
  });
  for (std::size_t p = 1; p < slices; ++p) {
    std::memmove(values.data() + first[p], values.data() + start[p],
                 (first[p + 1] - first[p]) * sizeof(std::uint32_t));
  }
  values.resize(first.back());
  // The registry keeps the list, so a buffer the values fill less than half of is given back.
  // A fuller one is kept: the copy that shrinking makes would be held beside it.
  if (values.capacity() > 2 * values.size()) values.shrink_to_fit();
  out.values = std::move(values);
  return out;
}

}  // namespace radix

}  // namespace pictoscribe
