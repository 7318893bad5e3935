// TPlanet::FibonacciSphere: n points evenly over the unit sphere about the y axis.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "orbwright/planet.h"
#include "platform/core/random.h"

namespace orbwright {
namespace {

TEST(FibonacciSphere, GivesNPointsOnTheUnitSphereInEvenStepsOfY) {
  SeedRnd(11);
  for (int n : {1, 2, 7, 100, 1000}) {
    const auto points = TPlanet::FibonacciSphere(n);
    ASSERT_EQ(points.size(), static_cast<std::size_t>(n));
    std::set<const TTile*> tiles;
    std::set<const TColor*> colours;
    for (int i = 0; i < n; ++i) {
      const TPoint& p = *points[static_cast<std::size_t>(i)];
      // y runs from -1 + 1/n to 1 - 1/n in steps of 2/n.
      EXPECT_NEAR(p.y, -1.0 + (2.0 * i + 1.0) / n, 1e-6) << n << " #" << i;
      const double radius = std::sqrt(double{p.x} * p.x + double{p.y} * p.y + double{p.z} * p.z);
      EXPECT_NEAR(radius, 1.0, 3e-7) << n << " #" << i;
      ASSERT_TRUE(p.tile);
      EXPECT_EQ(p.tile->s, "X");
      EXPECT_EQ(p.tile->color->r, 128);
      EXPECT_EQ(p.tile->color->g, 128);
      EXPECT_EQ(p.tile->color->b, 128);
      tiles.insert(p.tile.get());
      colours.insert(p.tile->color.get());
    }
    // Every point has a tile and a grey colour of its own.
    EXPECT_EQ(tiles.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(colours.size(), static_cast<std::size_t>(n));
  }
}

TEST(FibonacciSphere, SpreadsThePointsAroundTheAxis) {
  SeedRnd(12);
  const auto points = TPlanet::FibonacciSphere(1000);
  // The golden angle leaves no side empty: the centre of mass stays near the middle.
  double sx = 0, sy = 0, sz = 0;
  for (const PointRef& p : points) {
    sx += p->x;
    sy += p->y;
    sz += p->z;
  }
  EXPECT_NEAR(sx / 1000, 0.0, 0.01);
  EXPECT_NEAR(sy / 1000, 0.0, 1e-6);
  EXPECT_NEAR(sz / 1000, 0.0, 0.01);
}

TEST(FibonacciSphere, GivesNoneForNOfZeroOrLess) {
  for (int n : {0, -1, -100}) EXPECT_TRUE(TPlanet::FibonacciSphere(n).empty()) << n;
}

}  // namespace
}  // namespace orbwright
