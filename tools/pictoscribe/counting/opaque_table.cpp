// OpaqueTable on an anonymous mapping, so that its pages can be given back one span at a time.
#include "pictoscribe/counting/opaque_table.h"

#include <algorithm>
#include <new>

#include <sys/mman.h>

namespace pictoscribe {
namespace {

constexpr std::size_t kValues = std::size_t{1} << 24;
constexpr std::size_t kBytes = kValues * sizeof(std::uint32_t);
// Read and given back in spans of one huge page.
constexpr std::size_t kSpan = (std::size_t{2} << 20) / sizeof(std::uint32_t);

}  // namespace

OpaqueTable::~OpaqueTable() { Unmap(); }

void OpaqueTable::Map() {
  void* at = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) throw std::bad_alloc();
  madvise(at, kBytes, MADV_HUGEPAGE);  // a hint: without huge pages the table works as well
  counts_ = static_cast<std::uint32_t*>(at);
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
      ++counts_[v & 0xFFFFFFu];
    } else {
      *others++ = v;
    }
  }
  return others;
}

void OpaqueTable::MoveInto(ColourCounts& out) {
  if (!counts_) return;
  std::size_t seen = 0;
  for (std::size_t i = 0; i < kValues; ++i) seen += counts_[i] != 0;
  out.values.reserve(out.size() + seen);
  out.counts.reserve(out.size() + seen);
  for (std::size_t span = 0; span < kValues; span += kSpan) {
    for (std::size_t i = span; i < span + kSpan; ++i) {
      if (counts_[i] == 0) continue;
      out.values.push_back(0xFF000000u | static_cast<std::uint32_t>(i));
      out.counts.push_back(counts_[i]);
    }
    madvise(counts_ + span, kSpan * sizeof(std::uint32_t), MADV_DONTNEED);
  }
  Unmap();
}

}  // namespace pictoscribe
