// The translucent half of the colour map: counting in its hash tables and after settling, counts
// past 32 bits, removal, Clear, and merges of overlapping values, all checked against std::map.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "pictoscribe/colour.h"

namespace {

using Reference = std::map<std::uint32_t, std::uint64_t>;
using Listing = std::vector<std::pair<std::uint32_t, std::uint64_t>>;

Listing List(const TColorMap& map) {
  Listing out;
  map.ForEach([&](std::uint32_t argb, std::uint64_t count) { out.emplace_back(argb, count); });
  return out;
}

Listing List(const Reference& reference) { return Listing(reference.begin(), reference.end()); }

// Translucent values clustered like an image's, with repeats; alpha 0 and 254 included.
void CountRandom(TColorMap& map, Reference& reference, std::uint32_t seed, int pixels) {
  std::mt19937 random(seed);
  for (int i = 0; i < pixels; ++i) {
    std::uint32_t argb = (random() % 255u) << 24 | (random() & 0x3FFFu) << (i % 3 * 4);
    map.Add(argb);
    ++reference[argb];
  }
}

// Every check runs on a store still hashed and on one settled for listing.
class TranslucentStore : public ::testing::TestWithParam<bool> {
 protected:
  void Ready(TColorMap& map) {
    if (GetParam()) map.Settle();
  }
};

TEST_P(TranslucentStore, ListsManyValuesInOrderWithTheirCounts) {
  TColorMap map;
  Reference reference;
  CountRandom(map, reference, 1, 300000);  // enough for the tables to grow and the radix sort
  Ready(map);
  EXPECT_EQ(List(map), List(reference));
  EXPECT_EQ(map.Size(), reference.size());
  for (std::uint32_t argb : {reference.begin()->first, reference.rbegin()->first}) {
    EXPECT_EQ(map.ValueForKey(argb)->count, static_cast<std::int64_t>(reference[argb]));
  }
  EXPECT_FALSE(map.ValueForKey(0xFE000000u | 0xFFFFFFu));
}

TEST_P(TranslucentStore, CountsPassThirtyTwoBitsOneAtATime) {
  TColorMap map;
  map.Add(0x00000000u, 0xFFFFFFFEu);
  Ready(map);
  for (int i = 0; i < 3; ++i) map.Add(0x00000000u);
  map.Add(0x7F123456u);
  Ready(map);
  EXPECT_EQ(List(map), (Listing{{0x00000000u, 0x100000001u}, {0x7F123456u, 1}}));
}

TEST_P(TranslucentStore, InsertSetsAndCountZeroRemoves) {
  TColorMap map;
  for (std::uint32_t argb : {0x10000001u, 0x20000002u, 0x30000003u}) map.Add(argb, 5);
  Ready(map);
  auto insert = [&](std::uint32_t argb, std::int64_t count) {
    TColor entry;
    entry.argb = static_cast<std::int32_t>(argb);
    entry.count = count;
    map.Insert(entry);
  };
  insert(0x20000002u, 0);
  insert(0x40000004u, 0);  // not filed: nothing to remove
  insert(0x10000001u, 0x500000000);
  insert(0x10000001u, 2);  // the high part goes with the replaced count
  insert(0x05000005u, 9);
  EXPECT_EQ(List(map), (Listing{{0x05000005u, 9}, {0x10000001u, 2}, {0x30000003u, 5}}));
  EXPECT_FALSE(map.ValueForKey(0x20000002u));
  map.Add(0x20000002u);
  EXPECT_EQ(map.ValueForKey(0x20000002u)->count, 1);
}

TEST_P(TranslucentStore, ClearEmptiesAndCountingStartsAgain) {
  TColorMap map;
  Reference reference;
  CountRandom(map, reference, 2, 50000);
  map.Add(0x01020304u, 0x300000000u);
  Ready(map);
  map.Clear();
  EXPECT_TRUE(map.Empty());
  EXPECT_FALSE(map.ValueForKey(0x01020304u));
  map.Add(0x01020304u);
  Ready(map);
  EXPECT_EQ(List(map), (Listing{{0x01020304u, 1}}));
}

TEST_P(TranslucentStore, MergesOverlappingImagesIntoTheRegistry) {
  TColorMap registry;
  Reference reference;
  for (std::uint32_t image = 0; image < 3; ++image) {
    TColorMap tally;
    Reference before = reference;
    CountRandom(tally, reference, 10 + image % 2, 120000);  // images 0 and 2 repeat each other
    tally.Add(0x00ABCDEFu, 0xFFFFFFFFu);  // the sum carries past 32 bits from the second image on
    reference[0x00ABCDEFu] += 0xFFFFFFFFu;
    Ready(tally);
    Listing summed;
    TColorMap::ForEachSum(registry, tally, [&](std::uint32_t argb, std::uint64_t count) {
      summed.emplace_back(argb, count);
    });
    EXPECT_EQ(summed, List(reference)) << "image " << image;
    registry.MergeFrom(tally);
    EXPECT_TRUE(tally.Empty());
    EXPECT_EQ(List(registry), List(reference)) << "image " << image;
  }
  EXPECT_GE(reference[0x00ABCDEFu], 3 * 0xFFFFFFFFull);
  EXPECT_EQ(registry.ValueForKey(0x00ABCDEFu)->count, static_cast<std::int64_t>(reference[0x00ABCDEFu]));
}

std::string StateName(const ::testing::TestParamInfo<bool>& state) {
  return state.param ? "Settled" : "Hashed";
}

INSTANTIATE_TEST_SUITE_P(HashedAndSettled, TranslucentStore, ::testing::Bool(), StateName);

}  // namespace
