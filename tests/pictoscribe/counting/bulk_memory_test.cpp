// Large buffers on mappings of their own: aligned for huge pages, whole across growth and
// shrinking, and a size no mapping can hold is std::bad_alloc.
#include "pictoscribe/counting/bulk_memory.h"

#include <cstdint>
#include <limits>
#include <new>

#include <gtest/gtest.h>

namespace pictoscribe {
namespace {

std::uint32_t Pattern(std::size_t i) { return static_cast<std::uint32_t>(i) * 2654435761u; }

TEST(BulkVector, KeepsItsValuesFromTheHeapToAMappingAndBack) {
  BulkVector<std::uint32_t> values;
  const std::size_t mapped = 3 * kBulkBytes / sizeof(std::uint32_t);
  for (std::size_t i = 0; i < mapped; ++i) values.push_back(Pattern(i));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(values.data()) % (std::size_t{2} << 20), 0u);
  for (std::size_t i = 0; i < mapped; ++i) ASSERT_EQ(values[i], Pattern(i)) << i;
  values.resize(1000);
  values.shrink_to_fit();
  for (std::size_t i = 0; i < values.size(); ++i) ASSERT_EQ(values[i], Pattern(i)) << i;
}

TEST(BulkMemory, ASizeNoMappingCanHoldIsBadAlloc) {
  EXPECT_THROW(MapBulk(std::numeric_limits<std::size_t>::max() - 1), std::bad_alloc);
}

}  // namespace
}  // namespace pictoscribe
