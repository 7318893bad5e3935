// Memory for the count's large buffers. A photo's buffers run to hundreds of megabytes, each
// page first touched as it is written: on pages of 4 KiB every 4 KiB of them took a page fault
// of its own, more time than the sort that fills them. A buffer from 4 MiB on is mapped on its
// own in huge pages where the system has them (2 MiB, one fault each) and given back to the
// system when it is freed, as malloc does with buffers that large (main.cpp).
#pragma once

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace pictoscribe {

// Buffers from this size on are mapped on their own.
constexpr std::size_t kBulkBytes = std::size_t{4} << 20;

// A mapping of at least `bytes`, aligned to a huge page so that every whole one can be one;
// std::bad_alloc when there is none. Not cleared beyond what a fresh mapping holds (zeros).
void* MapBulk(std::size_t bytes);
// Gives back a mapping from MapBulk(bytes).
void UnmapBulk(void* at, std::size_t bytes) noexcept;
// Gives back the pages of [at, at + bytes) inside a mapping, which reads as zeros again after.
void DropBulkPages(void* at, std::size_t bytes) noexcept;

// Allocates large buffers with MapBulk, smaller ones with operator new, and leaves what a vector
// grows by uninitialised: the count writes its buffers in parts side by side right after sizing
// them, and clearing them first on one thread took longer than writing them.
template <class T>
struct BulkAllocator {
  using value_type = T;
  BulkAllocator() = default;
  template <class U>
  BulkAllocator(const BulkAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    if (n * sizeof(T) >= kBulkBytes) return static_cast<T*>(MapBulk(n * sizeof(T)));
    return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t{alignof(T)}));
  }
  void deallocate(T* at, std::size_t n) noexcept {
    if (n * sizeof(T) >= kBulkBytes) {
      UnmapBulk(at, n * sizeof(T));
    } else {
      ::operator delete(at, std::align_val_t{alignof(T)});
    }
  }
  template <class U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
  template <class U>
  bool operator==(const BulkAllocator<U>&) const noexcept {
    return true;
  }
};

template <class T>
using BulkVector = std::vector<T, BulkAllocator<T>>;

}  // namespace pictoscribe
