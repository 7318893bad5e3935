// SlotBuffer: anonymous private mappings, dropped pages given back with MADV_DONTNEED.
#include "pictoscribe/slot_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>

namespace {

std::size_t PageSize() {
  // Looked up once and reused by every later DropFront.
  static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return page;
}

}  // namespace

SlotBuffer::SlotBuffer(std::size_t size, bool populate) {
  // An empty buffer maps nothing and stays null, so the destructor unmaps nothing.
  if (size == 0) return;
  void* p = mmap(nullptr, size * sizeof(CountSlot), PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | (populate ? MAP_POPULATE : 0), -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  data_ = static_cast<CountSlot*>(p);
  size_ = size;
}

SlotBuffer::~SlotBuffer() {
  if (data_) munmap(data_, size_ * sizeof(CountSlot));
}

void SlotBuffer::DropFront(std::size_t end) {
  std::size_t bytes = (end < size_ ? end : size_) * sizeof(CountSlot);
  // madvise works on whole pages, so this rounds down: with 4096-byte pages and 8-byte slots, end
  // = 1000 drops only the first 512 slots.
  bytes -= bytes % PageSize();
  if (bytes) madvise(data_, bytes, MADV_DONTNEED);
}
