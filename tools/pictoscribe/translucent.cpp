// TranslucentCounts: counting in hash tables, the in-place radix sort that settles them into one
// sorted array, and the merge of two sorted arrays.
#include "pictoscribe/translucent.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kSmallestTable = 512;  // one page of slots
// Tables grow by a quarter once 85 % full: between 68 % and 85 % full, 9.4 to 11.8 bytes a value.
constexpr std::size_t kFullTwentieths = 17;
// Consumed input of a merge goes back to the system in steps of this many slots.
constexpr std::size_t kDropStep = std::size_t{1} << 16;

bool KeyLess(const CountSlot& a, const CountSlot& b) { return a.key < b.key; }

// Sorts by key the slots whose keys agree above bit shift + 8: in place, one byte at a time.
void RadixSort(CountSlot* a, std::size_t n, int shift) {
  // Small ranges are cheaper to sort directly than to scatter across 256 buckets.
  if (n < 64) {
    std::sort(a, a + n, KeyLess);
    return;
  }
  auto digit = [shift](const CountSlot& s) { return (s.key >> shift) & 0xFFu; };
  // Counts each digit, then turns the counts into each bucket's start (next) and end (limit).
  std::size_t next[256] = {};
  std::size_t limit[256];
  for (std::size_t i = 0; i < n; ++i) ++next[digit(a[i])];
  std::size_t at = 0;
  for (int b = 0; b < 256; ++b) {
    std::size_t count = next[b];
    next[b] = at;
    at += count;
    limit[b] = at;
  }
  // Cycles each misplaced slot into the next free place of its bucket, carrying the slot it
  // displaces, until one belongs to bucket b; no second array is needed.
  for (unsigned b = 0; b < 256; ++b) {
    while (next[b] < limit[b]) {
      CountSlot held = a[next[b]];
      unsigned d = digit(held);
      while (d != b) {
        std::swap(held, a[next[d]++]);
        d = digit(held);
      }
      a[next[b]++] = held;
    }
  }
  // At shift 0 the last byte has been sorted, so each bucket holds one key.
  if (shift == 0) return;
  std::size_t begin = 0;
  for (int b = 0; b < 256; ++b) {
    if (limit[b] - begin > 1) RadixSort(a + begin, limit[b] - begin, shift - 8);
    begin = limit[b];
  }
}

}  // namespace

TranslucentCounts::TranslucentCounts() = default;
TranslucentCounts::~TranslucentCounts() = default;

// argb * kGolden is taken in 64 bits. Probing ends at the value or at the first empty slot; a
// table not yet allocated holds nothing.
CountSlot* TranslucentCounts::FindHashed(std::uint32_t argb) const {
  std::uint64_t mixed = argb * kGolden;
  Table& table = (*tables_)[mixed >> (64 - kTableBits)];
  std::size_t capacity = table.slots.size();
  if (capacity == 0) return nullptr;
  std::uint32_t stored = ~argb;
  for (std::size_t i = HomeSlot(mixed, capacity);;) {
    CountSlot& s = table.slots[i];
    if (s.key == stored) return &s;
    if (s.key == 0) return nullptr;
    if (++i == capacity) i = 0;
  }
}

CountSlot& TranslucentCounts::SlotFor(std::uint32_t argb) {
  std::uint64_t mixed = argb * kGolden;
  Table& table = (*tables_)[mixed >> (64 - kTableBits)];
  std::uint32_t stored = ~argb;
  for (;;) {
    std::size_t capacity = table.slots.size();
    if (capacity != 0) {
      std::size_t i = HomeSlot(mixed, capacity);
      for (;;) {
        CountSlot& s = table.slots[i];
        if (s.key == stored) return s;
        if (s.key == 0) break;
        if (++i == capacity) i = 0;
      }
      // A slot is filed only while the table stays at most 85 % full: at 512 slots up to 435
      // values fit, and the 436th makes it grow.
      if ((table.used + 1) * 20 <= capacity * kFullTwentieths) {
        ++table.used;
        ++used_;
        table.slots[i] = CountSlot{stored, 0};
        return table.slots[i];
      }
    }
    // Growing moves every slot, so probing starts over in the grown table.
    Grow(table);
  }
}

void TranslucentCounts::Grow(Table& table) {
  std::size_t capacity = table.slots.size();
  // A quarter more, rounded up to whole pages of slots: 512 grows to 1024, then 1536, then 2048;
  // an empty table starts at 512.
  capacity += capacity / 4;
  capacity = std::max(kSmallestTable, (capacity + kSmallestTable - 1) / kSmallestTable * kSmallestTable);
  SlotBuffer grown(capacity, true);
  for (std::size_t j = 0; j < table.slots.size(); ++j) {
    const CountSlot& s = table.slots[j];
    if (s.key == 0) continue;
    // Home slots depend on the capacity, so each is found again from the value.
    std::size_t i = HomeSlot(std::uint64_t{~s.key} * kGolden, capacity);
    while (grown[i].key != 0) {
      if (++i == capacity) i = 0;
    }
    grown[i] = s;
  }
  // The old slots are unmapped when the buffer swapped out by the move is destroyed.
  table.slots = std::move(grown);
}

void TranslucentCounts::ToHashed() {
  if (!tables_) tables_ = std::make_unique<std::array<Table, kTables>>();
  hashed_ = true;
  std::size_t filed = used_;
  // SlotFor counts each value again as it is filed; carries_ is keyed by value and needs no
  // change.
  used_ = 0;
  for (std::size_t i = 0; i < filed; ++i) SlotFor(sorted_[i].key).count = sorted_[i].count;
  sorted_ = SlotBuffer();
}

void TranslucentCounts::AddTo(CountSlot& slot, std::uint32_t argb, std::uint64_t n) {
  std::uint64_t sum = std::uint64_t{slot.count} + n;
  slot.count = static_cast<std::uint32_t>(sum);
  // Only the low 32 bits stay in the slot: a count of 0xFFFFFFFF plus 2 leaves 1 there and adds 1
  // to the value's carry.
  if (sum >> 32) carries_[argb] += static_cast<std::uint32_t>(sum >> 32);
}

void TranslucentCounts::Add(std::uint32_t argb, std::uint64_t n) {
  if (n == 0) return;
  // A settled store keeps counting in its sorted array while only values it already holds arrive;
  // the first new value moves everything to the hash tables.
  if (!hashed_) {
    CountSlot* end = sorted_.data() + used_;
    CountSlot* it = std::lower_bound(sorted_.data(), end, CountSlot{argb, 0}, KeyLess);
    if (it != end && it->key == argb) {
      AddTo(*it, argb, n);
      return;
    }
    ToHashed();  // a new value: counting goes on in the hash tables
  }
  AddTo(SlotFor(argb), argb, n);
}

std::uint64_t TranslucentCounts::Count(std::uint32_t argb) const {
  if (hashed_) {
    const CountSlot* s = FindHashed(argb);
    return s ? FullCount(argb, s->count) : 0;
  }
  const CountSlot* end = sorted_.data() + used_;
  const CountSlot* it = std::lower_bound(sorted_.data(), end, CountSlot{argb, 0}, KeyLess);
  return it != end && it->key == argb ? FullCount(argb, it->count) : 0;
}

void TranslucentCounts::Set(std::uint32_t argb, std::uint64_t count) {
  // An absent value is filed through Add, so setting it to 0 files nothing.
  if (Count(argb) == 0) {
    Add(argb, count);
    return;
  }
  if (count == 0) {
    // Removal needs the sorted array: the later slots are shifted down over the removed one.
    Settle();
    CountSlot* end = sorted_.data() + used_;
    CountSlot* it = std::lower_bound(sorted_.data(), end, CountSlot{argb, 0}, KeyLess);
    std::memmove(it, it + 1, static_cast<std::size_t>(end - it - 1) * sizeof(CountSlot));
    --used_;
    carries_.erase(argb);
    return;
  }
  CountSlot* slot;
  if (hashed_) {
    slot = FindHashed(argb);
  } else {
    slot = std::lower_bound(sorted_.data(), sorted_.data() + used_, CountSlot{argb, 0}, KeyLess);
  }
  slot->count = static_cast<std::uint32_t>(count);
  // The carry is replaced, not added to, since the whole count is being set.
  if (count >> 32) {
    carries_[argb] = static_cast<std::uint32_t>(count >> 32);
  } else {
    carries_.erase(argb);
  }
}

void TranslucentCounts::Clear() {
  hashed_ = false;
  tables_.reset();
  sorted_ = SlotBuffer();
  used_ = 0;
  carries_.clear();
}

// Each table is emptied and released as it is read, so the tables and the sorted array are never
// all held at once.
void TranslucentCounts::Settle() {
  if (!hashed_) return;
  // One pass scatters the tables' values by their top byte, each table dropped once read; the
  // buckets are then sorted in place on the lower bytes.
  std::size_t next[256] = {};
  for (const Table& table : *tables_) {
    for (std::size_t i = 0; i < table.slots.size(); ++i) {
      if (table.slots[i].key != 0) ++next[~table.slots[i].key >> 24];
    }
  }
  std::size_t begins[257];
  std::size_t at = 0;
  for (int b = 0; b < 256; ++b) {
    begins[b] = at;
    at += next[b];
    next[b] = begins[b];
  }
  begins[256] = at;
  // Exactly used_ slots; pages are not populated, so each takes memory only when the scatter
  // writes to it.
  SlotBuffer sorted(used_, false);
  for (Table& table : *tables_) {
    for (std::size_t i = 0; i < table.slots.size(); ++i) {
      const CountSlot& s = table.slots[i];
      if (s.key == 0) continue;
      std::uint32_t argb = ~s.key;
      sorted[next[argb >> 24]++] = CountSlot{argb, s.count};
    }
    table = Table();
  }
  // Each bucket already shares its top byte, so sorting starts at bit 16.
  for (int b = 0; b < 256; ++b) RadixSort(sorted.data() + begins[b], begins[b + 1] - begins[b], 16);
  sorted_ = std::move(sorted);
  tables_.reset();
  hashed_ = false;
}

TranslucentCounts::Sorted TranslucentCounts::SortedEntries(std::vector<CountSlot>& scratch) const {
  // Settled: the array is listed in place, and scratch stays untouched.
  if (!hashed_) return Sorted{sorted_.data(), sorted_.data() + used_};
  scratch.clear();
  scratch.reserve(used_);
  for (const Table& table : *tables_) {
    for (std::size_t i = 0; i < table.slots.size(); ++i) {
      if (table.slots[i].key != 0) scratch.push_back(CountSlot{~table.slots[i].key, table.slots[i].count});
    }
  }
  // Keys were turned back from their complements, so sorting starts at the top byte.
  RadixSort(scratch.data(), scratch.size(), 24);
  return Sorted{scratch.data(), scratch.data() + scratch.size()};
}

void TranslucentCounts::MergeFrom(TranslucentCounts& other) {
  if (&other == this) return;
  // Both sides must be sorted arrays for the merge.
  other.Settle();
  Settle();
  // An empty store just takes over the other's array and carries.
  if (used_ == 0) {
    sorted_.Swap(other.sorted_);
    used_ = other.used_;
    carries_.swap(other.carries_);
    other.Clear();
    return;
  }
  const CountSlot* a = sorted_.data();
  const CountSlot* b = other.sorted_.data();
  const std::size_t na = used_;
  const std::size_t nb = other.used_;
  std::size_t merged = 0;
  // A first pass counts the distinct keys, so the output array is mapped at exactly its final
  // size.
  for (std::size_t i = 0, j = 0; i < na || j < nb; ++merged) {
    if (j == nb || (i < na && a[i].key < b[j].key)) {
      ++i;
    } else if (i == na || b[j].key < a[i].key) {
      ++j;
    } else {
      ++i;
      ++j;
    }
  }
  SlotBuffer out(merged, false);
  std::size_t i = 0;
  std::size_t j = 0;
  for (std::size_t k = 0; k < merged; ++k) {
    if (j == nb || (i < na && a[i].key < b[j].key)) {
      out[k] = a[i++];
    } else if (i == na || b[j].key < a[i].key) {
      out[k] = b[j++];
    } else {
      out[k] = a[i++];
      // Equal keys sum their low parts through AddTo, so a sum past 32 bits goes into carries_;
      // the other's own carries are added below.
      AddTo(out[k], out[k].key, b[j++].count);
    }
    // Every 65536 output slots, the input pages already consumed go back to the system, so the
    // merge needs little more than its output on top of its inputs.
    if (k % kDropStep == 0) {
      sorted_.DropFront(i);
      other.sorted_.DropFront(j);
    }
  }
  for (const auto& [key, high] : other.carries_) carries_[key] += high;
  // The old array is unmapped when the buffer swapped out by the move is destroyed.
  sorted_ = std::move(out);
  used_ = merged;
  other.Clear();
}
