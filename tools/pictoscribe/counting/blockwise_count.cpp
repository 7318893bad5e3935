// BlockwiseCount: opaque pixels into their table as they arrive; of the others the first pass
// block by block as they arrive, the later ones over all of them in parts side by side, each
// part taking whole groups of digits.
#include "pictoscribe/counting/blockwise_count.h"

#include <algorithm>
#include <utility>

#include "pictoscribe/counting/radix_passes.h"
#include "pictoscribe/counting/sizes.h"

namespace pictoscribe {

using namespace radix;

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
std::vector<Histogram> Starts(const std::vector<std::uint32_t>& table, std::size_t digits,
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
  if (size_ < sizes::kOpaqueTablePixels) {
    AddSorted(pixels, count);
    return;
  }
  if (others_.size() < count) others_.resize(count);
  std::uint32_t* end = opaque_.Add(pixels, pixels + count, others_.data());
  std::size_t others = static_cast<std::size_t>(end - others_.data());
  if (others > 0) AddSorted(others_.data(), others);
}

ColourCounts BlockwiseCount::Finish() {
  others_ = std::vector<std::uint32_t>();
  ColourCounts counts = FinishSorted();
  opaque_.MoveInto(counts);  // every opaque value is above every other
  return counts;
}

void BlockwiseCount::AddSorted(const std::uint32_t* pixels, std::size_t count) {
  const std::size_t added = by_lowest_.size();
  if (added == 0) {
    by_lowest_.reserve(size_);
    middle_.assign(kGroups * kMiddleDigits, 0);
    top_.assign(kGroups * kTopDigits, 0);
  }
  by_lowest_.resize(added + count);
  Histogram next(kLowestDigits, 0);
  for (const std::uint32_t* p = pixels; p != pixels + count; ++p) {
    std::uint32_t lowest = Digit(*p, 0), middle = Digit(*p, 1);
    ++next[lowest];
    ++middle_[Group(lowest) * kMiddleDigits + middle];
    ++top_[Group(middle) * kTopDigits + Digit(*p, 2)];
  }
  std::size_t at = added;
  for (std::size_t& start : next) {
    segments_.push_back(static_cast<std::uint32_t>(at));
    at += std::exchange(start, at);
  }
  segments_.push_back(static_cast<std::uint32_t>(at));
  Scatter(pixels, pixels + count, 0, next, by_lowest_.data());
}

ColourCounts BlockwiseCount::FinishSorted() {
  const std::size_t n = by_lowest_.size();
  if (n == 0) return {};
  pixels_.resize(n);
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
        // A segment holds a few cache lines a block's length away from the last one: fetched
        // ahead, since no prefetcher follows such a walk.
        if (b + 8 < blocks) __builtin_prefetch(segment + 8 * (kLowestDigits + 1));
        if (b + 4 < blocks) __builtin_prefetch(by_lowest_.data() + segment[4 * (kLowestDigits + 1)]);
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
  BulkVector<std::uint32_t>* sorted = &pixels_;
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
  BulkVector<std::uint32_t> values = std::move(*sorted);
  pixels_ = BulkVector<std::uint32_t>();
  by_lowest_ = BulkVector<std::uint32_t>();
  const std::uint32_t* data = values.data();
  return CountSorted(data, n, std::move(values), parts);
}

}  // namespace pictoscribe
