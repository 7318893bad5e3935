// The built-in map data: one constant table of 4096 integers, the Earth block then the Test
// block, each 64 x 32 values in reading order, and the one read position into it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace orbwright::map_data {

inline constexpr std::size_t kBlockSize = 64 * 32;

// Where each block starts in the table.
enum class Block : std::size_t { Earth = 0, Test = kBlockSize };

extern const std::array<std::int32_t, 2 * kBlockSize> kItems;

// The read position: the index of the item that the next read yields. It starts at the Earth
// block and is moved only by MoveTo and ReadNext.
std::size_t Position();
void MoveTo(Block block);
// The item at the read position, which then advances by one; nothing behind the last item.
std::optional<std::int32_t> ReadNext();

}  // namespace orbwright::map_data
