// MapBulk on anonymous mappings: the mapping is taken one huge page longer than asked and cut to
// a huge-page boundary, since the system backs only aligned 2 MiB spans with huge pages.
#include "pictoscribe/counting/bulk_memory.h"

#include <cstdint>

#include <sys/mman.h>

namespace pictoscribe {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t Rounded(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

void* MapBulk(std::size_t bytes) {
  if (bytes > static_cast<std::size_t>(-1) - 2 * kHugePage) throw std::bad_alloc();
  const std::size_t size = Rounded(bytes);
  void* mapped = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  auto* start = static_cast<char*>(mapped);
  auto* aligned = reinterpret_cast<char*>(Rounded(reinterpret_cast<std::uintptr_t>(start)));
  if (aligned > start) munmap(start, static_cast<std::size_t>(aligned - start));
  if (aligned + size < start + size + kHugePage) {
    munmap(aligned + size, static_cast<std::size_t>(start + size + kHugePage - (aligned + size)));
  }
  // Huge pages only where the buffer fills them: a last huge page would take up to 2 MiB for
  // the few bytes past the others. A hint: on small pages the buffer works as well.
  if (const std::size_t whole = bytes / kHugePage * kHugePage; whole > 0) madvise(aligned, whole, MADV_HUGEPAGE);
  return aligned;
}

void UnmapBulk(void* at, std::size_t bytes) noexcept { munmap(at, Rounded(bytes)); }

void DropBulkPages(void* at, std::size_t bytes) noexcept { madvise(at, bytes, MADV_DONTNEED); }

}  // namespace pictoscribe
