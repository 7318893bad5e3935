// The globe's geometry: one point per map cell placed by polar angle and longitude, the
// 80-degree tilt, the turns about the screen axes, and coordinates stored as rounded doubles.
#include "orbwright/planet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace orbwright {
namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

struct Xyz {
  float x, y, z;
};

// What the globe stores: sines of the float angles, products and sums in double, each
// coordinate rounded to float once.
Xyz DoubleTilted(float polar, float longitude) {
  const double sp = std::sin(polar * kDegree);
  const auto x = static_cast<float>(sp * std::sin(longitude * kDegree));
  const auto y = static_cast<float>(sp * std::cos(longitude * kDegree));
  const auto z = static_cast<float>(std::cos(polar * kDegree));
  const double c = std::cos(80.0f * kDegree);
  const double s = std::sin(80.0f * kDegree);
  return {x, static_cast<float>(double{y} * c - double{z} * s),
          static_cast<float>(double{z} * c + double{y} * s)};
}

// The same with every step in float: what the globe must not store.
Xyz FloatTilted(float polar, float longitude) {
  constexpr float kFloatDegree = std::numbers::pi_v<float> / 180.0f;
  const float sp = std::sin(polar * kFloatDegree);
  const float x = sp * std::sin(longitude * kFloatDegree);
  const float y = sp * std::cos(longitude * kFloatDegree);
  const float z = std::cos(polar * kFloatDegree);
  const float c = std::cos(80.0f * kFloatDegree);
  const float s = std::sin(80.0f * kFloatDegree);
  return {x, y * c - z * s, z * c + y * s};
}

float Polar(int x, int y) { return static_cast<float>((x % 2) * 2.8125 + y * 5.625); }
float Longitude(int x) { return static_cast<float>(x * 5.625); }

void ExpectNear(const TPoint& p, Xyz want, float tolerance) {
  EXPECT_NEAR(p.x, want.x, tolerance);
  EXPECT_NEAR(p.y, want.y, tolerance);
  EXPECT_NEAR(p.z, want.z, tolerance);
}

class Globe : public ::testing::Test {
 protected:
  std::shared_ptr<T2DMap> map = T2DMap::Create(64, 32);
  std::shared_ptr<TPlanet> planet = TPlanet::Create(*map);
  const TPoint& At(int x, int y) const { return *planet->points[y * 64 + x]; }
};

TEST_F(Globe, HasOnePointPerCellSharingThatCellsTile) {
  ASSERT_EQ(planet->points.size(), 2048u);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) {
      ASSERT_TRUE(planet->points[y * 64 + x]);
      EXPECT_EQ(At(x, y).tile, map->tiles(x, y)) << x << "," << y;
    }
  }
}

TEST_F(Globe, TiltsTheNorthPoleJustInsideTheTopRim) {
  ExpectNear(At(0, 0), {0.0f, -0.98481f, 0.17365f}, 5e-6f);
  // The even columns of row 0 all sit on the pole itself.
  for (int x = 2; x < 64; x += 2) {
    EXPECT_EQ(At(x, 0).y, At(0, 0).y) << x;
    EXPECT_EQ(At(x, 0).z, At(0, 0).z) << x;
    EXPECT_NEAR(At(x, 0).x, 0.0f, 1e-7f) << x;
  }
  // Row 16, column 0 (the equator straight down before the tilt) faces the viewer, 10 degrees low.
  ExpectNear(At(0, 16), {0.0f, 0.17365f, 0.98481f}, 5e-6f);
}

TEST_F(Globe, PlacesCellsByPolarAngleAndLongitudeThenTilts) {
  struct Case {
    int x, y;
    float polar, longitude;  // degrees, before the tilt
  } cases[] = {
      {0, 0, 0.0f, 0.0f},           // north pole
      {1, 0, 2.8125f, 5.625f},      // odd columns sit half a row further south
      {0, 16, 90.0f, 0.0f},         // equator, longitude 0
      {5, 7, 42.1875f, 28.125f},    //
      {32, 16, 90.0f, 180.0f},      // equator, the far side
      {62, 31, 174.375f, 348.75f},  // southernmost even column
      {63, 31, 177.1875f, 354.375f},  // southernmost odd column
  };
  for (const Case& c : cases) {
    const Xyz want = DoubleTilted(c.polar, c.longitude);
    EXPECT_EQ(At(c.x, c.y).x, want.x) << c.x << "," << c.y;
    EXPECT_EQ(At(c.x, c.y).y, want.y) << c.x << "," << c.y;
    EXPECT_EQ(At(c.x, c.y).z, want.z) << c.x << "," << c.y;
  }
}

TEST_F(Globe, StoresDoubleResultsRoundedToFloatNotFloatResults) {
  int floatWouldDiffer = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) {
      const Xyz want = DoubleTilted(Polar(x, y), Longitude(x));
      const Xyz floatOnly = FloatTilted(Polar(x, y), Longitude(x));
      ASSERT_EQ(At(x, y).x, want.x) << x << "," << y;
      ASSERT_EQ(At(x, y).y, want.y) << x << "," << y;
      ASSERT_EQ(At(x, y).z, want.z) << x << "," << y;
      floatWouldDiffer += want.x != floatOnly.x || want.y != floatOnly.y || want.z != floatOnly.z;
    }
  }
  // Otherwise the check above could not tell the two ways apart.
  EXPECT_GT(floatWouldDiffer, 100);
}

TEST_F(Globe, NoPointLiesOnTheSouthPole) {
  // The south pole (0, 0, -1) after the tilt.
  const double sx = 0.0, sy = std::sin(80 * kDegree), sz = -std::cos(80 * kDegree);
  double closest = 180.0;
  for (const PointRef& p : planet->points) {
    const double dot = p->x * sx + p->y * sy + p->z * sz;
    closest = std::min(closest, std::acos(std::clamp(dot, -1.0, 1.0)) / kDegree);
  }
  EXPECT_NEAR(closest, 180.0 - 177.1875, 1e-3);
}

TEST_F(Globe, TurningByNothingChangesNoCoordinate) {
  auto before = TPlanet::Create(*map);
  planet->Turn(0.0f, 0.0f, 0.0f);
  for (std::size_t i = 0; i < planet->points.size(); ++i) {
    EXPECT_EQ(planet->points[i]->x, before->points[i]->x) << i;
    EXPECT_EQ(planet->points[i]->y, before->points[i]->y) << i;
    EXPECT_EQ(planet->points[i]->z, before->points[i]->z) << i;
  }
}

TEST_F(Globe, ANewGlobeStartsAtTheTiltWhateverTheOldOneWasTurnedTo) {
  planet->Turn(33.0f, -120.0f, 7.5f);
  auto fresh = TPlanet::Create(*map);
  ExpectNear(*fresh->points[0], {0.0f, -0.98481f, 0.17365f}, 5e-6f);
  EXPECT_EQ(fresh->points[0]->tile, map->tiles(0, 0));
}

TEST(GlobeTurn, QuarterTurnsAboutEachAxis) {
  struct Case {
    const char* name;
    void (TPoint::*turn)(float);
    Xyz from, to;
  } cases[] = {
      {"TurnX moves the front point up", &TPoint::TurnX, {0, 0, 1}, {0, -1, 0}},
      {"TurnY moves the front point left", &TPoint::TurnY, {0, 0, 1}, {-1, 0, 0}},
      {"TurnZ turns clockwise on screen", &TPoint::TurnZ, {1, 0, 0}, {0, 1, 0}},
      {"TurnX leaves x", &TPoint::TurnX, {1, 0, 0}, {1, 0, 0}},
      {"TurnY leaves y", &TPoint::TurnY, {0, 1, 0}, {0, 1, 0}},
      {"TurnZ leaves z", &TPoint::TurnZ, {0, 0, 1}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    auto p = TPoint::Create(c.from.x, c.from.y, c.from.z, nullptr);
    ((*p).*c.turn)(90.0f);
    SCOPED_TRACE(c.name);
    ExpectNear(*p, c.to, 1e-7f);
  }
}

TEST(GlobeTurn, EachTurnStoresDoubleResultsRoundedToFloat) {
  // At 30 degrees 0.6 c - 0.8 s rounds differently when formed in float.
  const double c = std::cos(30.0f * kDegree), s = std::sin(30.0f * kDegree);
  const auto u = static_cast<float>(0.6f * c - 0.8f * s);
  const auto v = static_cast<float>(0.8f * c + 0.6f * s);
  constexpr float kFloatDegree = std::numbers::pi_v<float> / 180.0f;
  const float cf = std::cos(30.0f * kFloatDegree), sf = std::sin(30.0f * kFloatDegree);
  ASSERT_NE(u, 0.6f * cf - 0.8f * sf);

  auto p = TPoint::Create(0.0f, 0.6f, 0.8f, nullptr);
  p->TurnX(30.0f);
  EXPECT_EQ(p->x, 0.0f);
  EXPECT_EQ(p->y, u);
  EXPECT_EQ(p->z, v);
  p = TPoint::Create(0.6f, 0.0f, 0.8f, nullptr);
  p->TurnY(30.0f);
  EXPECT_EQ(p->x, u);
  EXPECT_EQ(p->y, 0.0f);
  EXPECT_EQ(p->z, v);
  p = TPoint::Create(0.6f, 0.8f, 0.0f, nullptr);
  p->TurnZ(30.0f);
  EXPECT_EQ(p->x, u);
  EXPECT_EQ(p->y, v);
  EXPECT_EQ(p->z, 0.0f);

  // The globe's Turn stores the very same values.
  TPlanet planet;
  planet.points.push_back(TPoint::Create(0.0f, 0.6f, 0.8f, nullptr));
  planet.Turn(30.0f, 0.0f, 0.0f);
  EXPECT_EQ(planet.points[0]->y, u);
  EXPECT_EQ(planet.points[0]->z, v);
}

TEST(GlobeTurn, TurnsAboutXThenYThenZ) {
  TPlanet planet;
  planet.points.push_back(TPoint::Create(1.0f, 0.0f, 0.0f, nullptr));
  planet.points.push_back(nullptr);  // an empty slot is passed over
  planet.Turn(90.0f, 90.0f, 0.0f);
  ExpectNear(*planet.points[0], {0, 0, 1}, 1e-7f);

  // Turning about y first would have ended elsewhere.
  auto p = TPoint::Create(1.0f, 0.0f, 0.0f, nullptr);
  p->TurnY(90.0f);
  p->TurnX(90.0f);
  ExpectNear(*p, {0, -1, 0}, 1e-7f);

  // z comes last: (0, 0, 1) goes up by x, then left by y, then turns on screen by z.
  planet.points[0] = TPoint::Create(0.0f, 0.0f, 1.0f, nullptr);
  planet.Turn(90.0f, 0.0f, 90.0f);
  ExpectNear(*planet.points[0], {1, 0, 0}, 1e-7f);
}

TEST(GlobeTurn, TurnsAccumulateAboutTheFixedAxes) {
  auto twice = TPoint::Create(0.0f, 0.0f, 1.0f, nullptr);
  twice->TurnX(45.0f);
  twice->TurnX(45.0f);
  ExpectNear(*twice, {0, -1, 0}, 1e-7f);
}

TEST(GlobeEmpty, AMapWithoutCellsGivesAGlobeWithoutPoints) {
  struct Case {
    int width, height;
  } cases[] = {{0, 5}, {5, 0}, {0, 0}, {-3, 4}, {4, -3}};
  for (const Case& c : cases) {
    auto planet = TPlanet::Create(*T2DMap::Create(c.width, c.height));
    EXPECT_TRUE(planet->points.empty()) << c.width << "x" << c.height;
    planet->Turn(10.0f, 20.0f, 30.0f);
    EXPECT_TRUE(planet->points.empty());
  }
}

}  // namespace
}  // namespace orbwright
