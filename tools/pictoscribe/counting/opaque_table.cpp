// OpaqueTable on a mapping of its own, so that its pages can be given back one span at a time.
#include "pictoscribe/counting/opaque_table.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "pictoscribe/counting/bulk_memory.h"

namespace pictoscribe {
namespace {

constexpr std::size_t kValues = std::size_t{1} << 24;
constexpr std::size_t kBytes = kValues * sizeof(std::uint8_t);
// The table is read and given back a huge page at a time, eight counts at a time in the byte
// order of this machine.
static_assert(std::endian::native == std::endian::little);
constexpr std::size_t kSpanValues = (std::size_t{2} << 20) / sizeof(std::uint8_t);

}  // namespace

OpaqueTable::~OpaqueTable() { Unmap(); }

void OpaqueTable::Map() { counts_ = static_cast<std::uint8_t*>(MapBulk(kBytes)); }

void OpaqueTable::Unmap() {
  if (counts_) UnmapBulk(counts_, kBytes);
  counts_ = nullptr;
}

std::uint32_t* OpaqueTable::Add(const std::uint32_t* begin, const std::uint32_t* end, std::uint32_t* others) {
  for (const std::uint32_t* p = begin; p != end; ++p) {
    std::uint32_t v = *p;
    if (v >= 0xFF000000u) {
      if (!counts_) Map();
      std::uint32_t rgb = v & 0xFFFFFFu;
      std::uint8_t count = counts_[rgb];
      distinct_ += count == 0;
      if (count == 0xFFu) [[unlikely]] {
        set_aside_[rgb] += 0xFFu;
        count = 0;
      }
      counts_[rgb] = static_cast<std::uint8_t>(count + 1);
    } else {
      *others++ = v;
    }
  }
  return others;
}

void OpaqueTable::MoveInto(ColourCounts& out) {
  if (!counts_) return;
  const std::size_t first = out.size();
  out.values.resize(first + distinct_);
  out.counts.resize(first + distinct_);
  std::uint32_t* values = out.values.data() + first;
  std::uint64_t* counts = out.counts.data() + first;
  for (std::size_t span = 0; span < kValues; span += kSpanValues) {
    // Eight counts at a time: most of a photo's table is empty.
    for (std::size_t i = span; i < span + kSpanValues; i += 8) {
      std::uint64_t eight;
      std::memcpy(&eight, counts_ + i, sizeof eight);
      while (eight != 0) {
        const int shift = std::countr_zero(eight) & ~7;
        *values++ = 0xFF000000u | static_cast<std::uint32_t>(i + static_cast<std::size_t>(shift / 8));
        *counts++ = (eight >> shift) & 0xFFu;
        eight &= ~(std::uint64_t{0xFF} << shift);
      }
    }
    DropBulkPages(counts_ + span, kSpanValues);
  }
  for (const auto& [rgb, aside] : set_aside_) {
    auto at = std::lower_bound(out.values.begin() + static_cast<std::ptrdiff_t>(first), out.values.end(),
                               0xFF000000u | rgb);
    out.counts[static_cast<std::size_t>(at - out.values.begin())] += aside;
  }
  set_aside_.clear();
  distinct_ = 0;
  Unmap();
}

}  // namespace pictoscribe
