// A fixed-size array of (value, 32-bit count) slots in pages mapped for it alone, so its memory
// returns to the system as soon as it is dropped, and untouched pages take none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

struct CountSlot {
  std::uint32_t key;
  std::uint32_t count;
};

class SlotBuffer {
 public:
  SlotBuffer() = default;
  // `size` slots, all zero. With `populate` every page is mapped at once (far cheaper than a
  // fault on each first touch, for a buffer that will be touched all over anyway); otherwise
  // pages take memory only as they are written. Throws std::bad_alloc when they cannot be mapped.
  SlotBuffer(std::size_t size, bool populate);
  ~SlotBuffer();
  SlotBuffer(SlotBuffer&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  SlotBuffer& operator=(SlotBuffer&& other) noexcept {
    SlotBuffer(std::move(other)).Swap(*this);
    return *this;
  }
  void Swap(SlotBuffer& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
  }

  CountSlot* data() { return data_; }
  const CountSlot* data() const { return data_; }
  std::size_t size() const { return size_; }
  CountSlot& operator[](std::size_t i) { return data_[i]; }
  const CountSlot& operator[](std::size_t i) const { return data_[i]; }
  // Gives the whole pages of slots [0, end) back to the system; they read as zero afterwards.
  void DropFront(std::size_t end);

 private:
  CountSlot* data_ = nullptr;
  std::size_t size_ = 0;
};
