// The counts of translucent ARGB values (alpha below 255) in a colour map, about 8 to 10 bytes a
// value: hash tables while an image is counted, one sorted array once settled for listing and
// merging. Counts are 32 bits in the slots, with the rare higher part kept aside.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "pictoscribe/slot_buffer.h"

class TranslucentCounts {
 public:
  TranslucentCounts();
  ~TranslucentCounts();
  TranslucentCounts(const TranslucentCounts&) = delete;
  TranslucentCounts& operator=(const TranslucentCounts&) = delete;

  // Adds n to the count of the value (alpha below 255); a value not filed yet is filed.
  void Add(std::uint32_t argb, std::uint64_t n);
  // The count filed for the value, 0 if none.
  std::uint64_t Count(std::uint32_t argb) const;
  // Sets the count of the value; 0 removes it.
  void Set(std::uint32_t argb, std::uint64_t count);
  void Clear();
  // The number of distinct values filed.
  std::size_t Size() const { return used_; }
  // Sorts the values counted in the hash tables into the sorted array, dropping each table as
  // soon as it is emptied. Listing a settled store needs no copy; a store still hashed is sorted
  // into a temporary array each time it is listed.
  void Settle();
  // Adds every count of `other` to this store and leaves `other` empty.
  void MergeFrom(TranslucentCounts& other);

  // Calls f(argb, count) for every value filed in `a` or `b`, in ascending unsigned order, with
  // the two counts summed.
  template <class F>
  static void ForEachSum(const TranslucentCounts& a, const TranslucentCounts& b, F&& f);

 private:
  // The tables share the values out by hash, so each grows alone and briefly costs little more.
  static constexpr int kTableBits = 8;
  static constexpr std::size_t kTables = std::size_t{1} << kTableBits;
  static constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ull;

  // The top bits of the mixed value pick the table, the next 32 the home slot in it.
  static std::size_t HomeSlot(std::uint64_t mixed, std::size_t capacity) {
    return static_cast<std::size_t>(((mixed >> 24) & 0xFFFFFFFFu) * capacity >> 32);
  }

  // An open-addressing table with linear probing. Slots hold the complement of the value, so a
  // zero slot is empty (the complement of a translucent value is never 0).
  struct Table {
    SlotBuffer slots;
    std::size_t used = 0;
  };

  struct Sorted {
    const CountSlot* begin;
    const CountSlot* end;
  };

  CountSlot* FindHashed(std::uint32_t argb) const;
  CountSlot& SlotFor(std::uint32_t argb);  // filed with count 0 if new
  void Grow(Table& table);
  void ToHashed();
  void AddTo(CountSlot& slot, std::uint32_t argb, std::uint64_t n);
  std::uint64_t FullCount(std::uint32_t argb, std::uint32_t low) const {
    std::uint64_t count = low;
    if (!carries_.empty()) {
      auto carry = carries_.find(argb);
      if (carry != carries_.end()) count += std::uint64_t{carry->second} << 32;
    }
    return count;
  }
  Sorted SortedEntries(std::vector<CountSlot>& scratch) const;

  // Hashed: the values are in tables_ (some not allocated yet); settled: in sorted_[0, used_).
  bool hashed_ = false;
  std::unique_ptr<std::array<Table, kTables>> tables_;
  SlotBuffer sorted_;
  std::size_t used_ = 0;
  std::unordered_map<std::uint32_t, std::uint32_t> carries_;
};

template <class F>
void TranslucentCounts::ForEachSum(const TranslucentCounts& a, const TranslucentCounts& b, F&& f) {
  std::vector<CountSlot> scratch_a;
  std::vector<CountSlot> scratch_b;
  Sorted sa = a.SortedEntries(scratch_a);
  Sorted sb = b.SortedEntries(scratch_b);
  const CountSlot* ia = sa.begin;
  const CountSlot* ib = sb.begin;
  while (ia != sa.end || ib != sb.end) {
    if (ib == sb.end || (ia != sa.end && ia->key < ib->key)) {
      f(ia->key, a.FullCount(ia->key, ia->count));
      ++ia;
    } else if (ia == sa.end || ib->key < ia->key) {
      f(ib->key, b.FullCount(ib->key, ib->count));
      ++ib;
    } else {
      f(ia->key, a.FullCount(ia->key, ia->count) + b.FullCount(ib->key, ib->count));
      ++ia;
      ++ib;
    }
  }
}
