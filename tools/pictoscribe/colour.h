// The colour registry: how many pixels carried each exact 32-bit ARGB value over the whole run,
// listed in ascending unsigned order (the order of the values' 8-digit hexadecimal keys).
// How the run uses it: never pixel by pixel. Each image is counted whole by the counting engine
// (counting/counting.h) and its counts join the registry at once through TColorMap's bulk calls:
// Replace for the run's first image, AddImage for every later one, RemoveImage to take an image
// out again when its data file could not be written; the legend lists Counts(). Register files
// one value at a time and builds the same registry (colour_test.cpp shows both give one legend).
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "pictoscribe/counting/counting.h"

namespace pictoscribe {

class TColorMap;

// One registry entry as it is listed.
class TColor {
 public:
  std::int32_t argb = 0;   // the value counted
  std::int64_t count = 0;  // pixels seen with exactly that value

  // The registry of the whole run; nothing empties it but Clear.
  static TColorMap colorMap;

  // Counts one occurrence of the value.
  static int Register(std::int32_t _argb);
  // Files a new entry for the value with count 1, replacing one already filed.
  static int Create(std::int32_t _argb);
  // Empties the registry.
  static int Clear();
};

// An ordered map from ARGB values to 64-bit pixel counts: one sorted list (colour_counts.h).
// A whole image's counts join it at once with AddImage, in place.
class TColorMap {
 public:
  // Adds n to the count of the value; a value not filed yet is filed.
  void Add(std::uint32_t argb, std::uint64_t n = 1);
  // The entry filed for the value, if any.
  std::optional<TColor> ValueForKey(std::uint32_t argb) const;
  // Files the entry under its value, replacing the one filed there; a count of 0 removes it.
  void Insert(const TColor& entry);
  void Clear() { counts_ = ColourCounts(); }
  std::size_t Size() const { return counts_.size(); }
  bool Empty() const { return counts_.empty(); }
  // Every entry in ascending unsigned order of its value.
  std::vector<TColor> Values() const;

  const ColourCounts& Counts() const { return counts_; }
  // The registry becomes `counts`, as the first image's counts join an empty one.
  void Replace(ColourCounts counts) { counts_ = std::move(counts); }
  // Adds an image's counts (AddCounts), or takes them off again (RemoveCounts).
  void AddImage(const ColourCounts& image) { AddCounts(counts_, image); }
  void RemoveImage(const ColourCounts& image) { RemoveCounts(counts_, image); }

 private:
  ColourCounts counts_;
};

}  // namespace pictoscribe
