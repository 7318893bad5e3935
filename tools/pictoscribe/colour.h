// The colour registry: how many pixels carried each exact 32-bit ARGB value over the whole run,
// listed in ascending unsigned order (the order of the values' 8-digit hexadecimal keys).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "pictoscribe/translucent.h"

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

// An ordered map from ARGB values to 64-bit pixel counts, built to count whole images fast:
// opaque values sit in a table indexed by their 24 colour bits (in listing order already, pages
// allocated when first used), the others in a compact store of 8 bytes a value (translucent.h).
// Counts are 32 bits, with the rare higher part kept aside, so a full table takes 64 MiB.
class TColorMap {
 public:
  TColorMap();
  ~TColorMap();
  TColorMap(const TColorMap&) = delete;
  TColorMap& operator=(const TColorMap&) = delete;

  // Adds n to the count of the value; a value not filed yet is filed.
  void Add(std::uint32_t argb, std::uint64_t n = 1) {
    if ((argb >> 24) == 0xFFu && n == 1) {
      std::uint32_t rgb = argb & 0xFFFFFFu;
      std::uint32_t* page = pages_[rgb >> kPageBits].get();
      if (!page) page = NewPage(rgb >> kPageBits);
      if (++page[rgb & kPageMask] == 0) ++carries_[rgb];
    } else {
      AddSlow(argb, n);
    }
  }

  // The entry filed for the value, if any.
  std::optional<TColor> ValueForKey(std::uint32_t argb) const;
  // Files the entry under its value, replacing the one filed there; a count of 0 removes it.
  void Insert(const TColor& entry);
  void Clear();
  std::size_t Size() const;
  bool Empty() const { return Size() == 0; }
  // Every entry in ascending unsigned order of its value.
  std::vector<TColor> Values() const;

  // Sorts the translucent values counted since the last listing or merge into place, so listing
  // them needs no copy. Listing gives the same either way.
  void Settle() { translucent_.Settle(); }

  // Adds every count of `other` to this map and leaves `other` empty.
  void MergeFrom(TColorMap& other);

  // Calls f(argb, count) for every value filed in `a` or `b`, in ascending unsigned order, with
  // the two counts summed: the listing the two maps would give once merged.
  template <class F>
  static void ForEachSum(const TColorMap& a, const TColorMap& b, F&& f);
  // The same in two parts: every translucent value (alpha below 255), which all list before the
  // opaque ones, then the opaque values of table pages [first_page, end_page) (pages of 4096
  // values, kOpaquePages in all, in listing order), so parts can be listed side by side.
  template <class F>
  static void ForEachTranslucentSum(const TColorMap& a, const TColorMap& b, F&& f);
  template <class F>
  static void ForEachOpaqueSum(const TColorMap& a, const TColorMap& b, std::uint32_t first_page,
                               std::uint32_t end_page, F&& f);
  template <class F>
  void ForEach(F&& f) const {
    static const TColorMap empty;
    ForEachSum(*this, empty, f);
  }

 private:
  static constexpr int kPageBits = 12;
  static constexpr std::uint32_t kPageSize = 1u << kPageBits;
  static constexpr std::uint32_t kPageMask = kPageSize - 1;
  static constexpr std::uint32_t kPages = 1u << (24 - kPageBits);

 public:
  static constexpr std::uint32_t kOpaquePages = kPages;

 private:

  std::uint32_t* NewPage(std::uint32_t page);
  void AddSlow(std::uint32_t argb, std::uint64_t n);
  std::uint64_t OpaqueCount(std::uint32_t rgb) const;

  // Opaque values: the low 32 bits of each count, and the high bits where they are not 0.
  std::unique_ptr<std::array<std::unique_ptr<std::uint32_t[]>, kPages>> pages_storage_;
  std::unique_ptr<std::uint32_t[]>* pages_;
  std::unordered_map<std::uint32_t, std::uint32_t> carries_;
  // Values whose alpha is below 255.
  TranslucentCounts translucent_;
};

template <class F>
void TColorMap::ForEachSum(const TColorMap& a, const TColorMap& b, F&& f) {
  ForEachTranslucentSum(a, b, f);
  ForEachOpaqueSum(a, b, 0, kOpaquePages, f);
}

template <class F>
void TColorMap::ForEachTranslucentSum(const TColorMap& a, const TColorMap& b, F&& f) {
  TranslucentCounts::ForEachSum(a.translucent_, b.translucent_, f);
}

template <class F>
void TColorMap::ForEachOpaqueSum(const TColorMap& a, const TColorMap& b, std::uint32_t first_page,
                                 std::uint32_t end_page, F&& f) {
  bool plain = a.carries_.empty() && b.carries_.empty();
  for (std::uint32_t p = first_page; p < end_page; ++p) {
    const std::uint32_t* pa = a.pages_[p].get();
    const std::uint32_t* pb = b.pages_[p].get();
    if (!pa && !pb) continue;
    for (std::uint32_t i = 0; i < kPageSize; ++i) {
      std::uint32_t rgb = (p << kPageBits) | i;
      std::uint64_t count;
      if (plain) {
        count = std::uint64_t{pa ? pa[i] : 0u} + (pb ? pb[i] : 0u);
      } else {
        count = a.OpaqueCount(rgb) + b.OpaqueCount(rgb);
      }
      if (count != 0) f(0xFF000000u | rgb, count);
    }
  }
}
