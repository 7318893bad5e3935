/*
 * Checks the seeded random helpers: Rand draws integers with both bounds included and in either
 * order, Rnd draws doubles from a half-open range, and SeedRnd makes a sequence repeat.
 */
#include "platform/core/random.h"

#include <gtest/gtest.h>

#include <map>

TEST(Rand, StaysWithinBothBoundsAndSwapsReversedOnes) {
  SeedRnd(1);
  std::map<int, int> seen;
  for (int i = 0; i < 6000; ++i) {
    ++seen[Rand(5, 1)];
  }
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen.begin()->first, 1);
  EXPECT_EQ(seen.rbegin()->first, 5);
  // Six thousand draws over five values expect about 1200 each; 200 either way allows for chance.
  for (const auto& [value, count] : seen) EXPECT_NEAR(count, 1200, 200) << value;
  EXPECT_EQ(Rand(1, 1), 1);
}

TEST(Rnd, StaysInHalfOpenRange) {
  SeedRnd(2);
  double lowest = 1, highest = 0, sum = 0;
  for (int i = 0; i < 100000; ++i) {
    double v = Rnd(0.2, 0.6);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
    sum += v;
  }
  EXPECT_GE(lowest, 0.2);
  // LT rather than LE, because the upper bound 0.6 must never be drawn.
  EXPECT_LT(highest, 0.6);
  EXPECT_NEAR(sum / 100000, 0.4, 0.005);
}

TEST(SeedRnd, RepeatsTheSequence) {
  SeedRnd(42);
  int a = Rand(0, 1000000);
  SeedRnd(42);
  EXPECT_EQ(Rand(0, 1000000), a);
}
