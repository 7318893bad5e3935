// OpaqueTable on an anonymous mapping, so that its pages can be given back one span at a time.
#include "pictoscribe/counting/opaque_table.h"

#include <algorithm>
#include <new>

#include <sys/mman.h>

#include "pictoscribe/counting/parallel.h"

namespace pictoscribe {
namespace {

constexpr std::size_t kValues = std::size_t{1} << 24;
constexpr std::size_t kBytes = kValues * sizeof(std::uint8_t);
constexpr int kSpanShift = 21;
static_assert(OpaqueTable::kSpanValues == std::size_t{1} << kSpanShift);

}  // namespace

OpaqueTable::~OpaqueTable() { Unmap(); }

void OpaqueTable::Map() {
  void* at = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) throw std::bad_alloc();
  madvise(at, kBytes, MADV_HUGEPAGE);  // a hint: without huge pages the table works as well
  counts_ = static_cast<std::uint8_t*>(at);
}

void OpaqueTable::Unmap() {
  if (counts_) munmap(counts_, kBytes);
  counts_ = nullptr;
}

std::uint32_t* OpaqueTable::Add(const std::uint32_t* begin, const std::uint32_t* end, std::uint32_t* others) {
  for (const std::uint32_t* p = begin; p != end; ++p) {
    std::uint32_t v = *p;
    if (v >= 0xFF000000u) {
      if (!counts_) Map();
      std::uint32_t rgb = v & 0xFFFFFFu;
      std::uint8_t count = counts_[rgb];
      distinct_[rgb >> kSpanShift] += count == 0;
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
  std::size_t first[kSpans + 1];  // where each span's values go in `out`
  first[0] = out.size();
  for (std::size_t s = 0; s < kSpans; ++s) first[s + 1] = first[s] + distinct_[s];
  out.values.resize(first[kSpans]);
  out.counts.resize(first[kSpans]);
  const int parts = std::min(WorkerCount(), static_cast<int>(kSpans));
  RunInParallel(parts, [&](int part) {
    for (std::size_t s = PartStart(kSpans, part, parts); s < PartStart(kSpans, part + 1, parts); ++s) {
      const std::uint8_t* span = counts_ + s * kSpanValues;
      std::uint32_t* values = out.values.data() + first[s];
      std::uint64_t* counts = out.counts.data() + first[s];
      for (std::size_t i = 0; i < kSpanValues; ++i) {
        if (span[i] == 0) continue;
        *values++ = 0xFF000000u | static_cast<std::uint32_t>(s * kSpanValues + i);
        *counts++ = span[i];
      }
      madvise(counts_ + s * kSpanValues, kSpanValues * sizeof(std::uint8_t), MADV_DONTNEED);
    }
  });
  for (const auto& [rgb, aside] : set_aside_) {
    auto at = std::lower_bound(out.values.begin() + static_cast<std::ptrdiff_t>(first[rgb >> kSpanShift]),
                               out.values.begin() + static_cast<std::ptrdiff_t>(first[(rgb >> kSpanShift) + 1]),
                               0xFF000000u | rgb);
    out.counts[static_cast<std::size_t>(at - out.values.begin())] += aside;
  }
  set_aside_.clear();
  Unmap();
}

}  // namespace pictoscribe
