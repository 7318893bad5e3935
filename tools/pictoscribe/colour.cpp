// TColor's registry operations and the sorted list under them.
#include "pictoscribe/colour.h"

namespace pictoscribe {

// Add, ValueForKey and Insert each find a value by one binary search (LowerBound), then read, add,
// insert or erase at that index in both parallel vectors together, keeping values strictly
// ascending with each count at the same index; Register and Create build on them.
TColorMap TColor::colorMap;

int TColor::Register(std::int32_t _argb) {
  auto key = static_cast<std::uint32_t>(_argb);
  // A value already filed gains 1 through Add; a new one is filed by Create with count 1.
  if (colorMap.ValueForKey(key)) {
    colorMap.Add(key);
  } else {
    Create(_argb);
  }
  return 0;
}

int TColor::Create(std::int32_t _argb) {
  TColor entry;
  entry.argb = _argb;
  entry.count = 1;
  // Insert replaces, so a value already counted, say 40 times, is reset to 1.
  colorMap.Insert(entry);
  return 0;
}

int TColor::Clear() {
  colorMap.Clear();
  return 0;
}

namespace {

bool Filed(const ColourCounts& counts, std::size_t i, std::uint32_t argb) {
  return i < counts.size() && counts.values[i] == argb;
}

}  // namespace

void TColorMap::Add(std::uint32_t argb, std::uint64_t n) {
  // Adding 0 would file a value with count 0, which the list never holds.
  if (n == 0) return;
  std::size_t i = counts_.LowerBound(argb);
  if (Filed(counts_, i, argb)) {
    counts_.counts[i] += n;
    return;
  }
  counts_.values.insert(counts_.values.begin() + static_cast<std::ptrdiff_t>(i), argb);
  counts_.counts.insert(counts_.counts.begin() + static_cast<std::ptrdiff_t>(i), n);
}

std::optional<TColor> TColorMap::ValueForKey(std::uint32_t argb) const {
  std::size_t i = counts_.LowerBound(argb);
  if (!Filed(counts_, i, argb)) return std::nullopt;
  TColor entry;
  entry.argb = static_cast<std::int32_t>(argb);
  entry.count = static_cast<std::int64_t>(counts_.counts[i]);
  return entry;
}

void TColorMap::Insert(const TColor& entry) {
  auto argb = static_cast<std::uint32_t>(entry.argb);
  std::size_t i = counts_.LowerBound(argb);
  // A count of 0 or less removes a filed entry; with no entry filed, Add gets 0 and files nothing.
  if (!Filed(counts_, i, argb)) {
    Add(argb, entry.count > 0 ? static_cast<std::uint64_t>(entry.count) : 0);
  } else if (entry.count > 0) {
    counts_.counts[i] = static_cast<std::uint64_t>(entry.count);
  } else {
    counts_.values.erase(counts_.values.begin() + static_cast<std::ptrdiff_t>(i));
    counts_.counts.erase(counts_.counts.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

std::vector<TColor> TColorMap::Values() const {
  std::vector<TColor> values(counts_.size());
  for (std::size_t i = 0; i < counts_.size(); ++i) {
    values[i].argb = static_cast<std::int32_t>(counts_.values[i]);
    values[i].count = static_cast<std::int64_t>(counts_.counts[i]);
  }
  return values;
}

}  // namespace pictoscribe
