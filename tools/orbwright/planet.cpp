// TPoint and TPlanet: building the globe from a map, turning it and drawing it.
// Sines and cosines, products and sums are formed in double and each coordinate stored as float.
#include "orbwright/planet.h"

#include <cmath>
#include <numbers>

#include "platform/window/graphics.h"
#include "platform/core/random.h"

namespace orbwright {

namespace {

double Radians(float degrees) { return static_cast<double>(degrees) * (std::numbers::pi / 180.0); }
double SinDeg(float degrees) { return std::sin(Radians(degrees)); }
double CosDeg(float degrees) { return std::cos(Radians(degrees)); }

// Cosine and sine of an angle in degrees.
struct Angle {
  double c;
  double s;
  explicit Angle(float degrees) : c(CosDeg(degrees)), s(SinDeg(degrees)) {}
};

// u' = u c - v s, v' = v c + u s, both from the old values. TurnX turns (y, z), TurnY (x, z)
// and TurnZ (x, y).
void Rotate(float& u, float& v, const Angle& turn) {
  const double du = u;
  const double dv = v;
  u = static_cast<float>(du * turn.c - dv * turn.s);
  v = static_cast<float>(dv * turn.c + du * turn.s);
}

}  // namespace

std::shared_ptr<TPoint> TPoint::Create(float x, float y, float z, std::shared_ptr<TTile> tile) {
  auto point = std::make_shared<TPoint>();
  point->x = x;
  point->y = y;
  point->z = z;
  point->tile = std::move(tile);
  return point;
}

void TPoint::TurnX(float degrees) { Rotate(y, z, Angle(degrees)); }
void TPoint::TurnY(float degrees) { Rotate(x, z, Angle(degrees)); }
void TPoint::TurnZ(float degrees) { Rotate(x, y, Angle(degrees)); }

void TPoint::Draw(float cx, float cy, float r) const {
  if (z < 0.0f || !tile) return;
  SetScale(z, z);
  tile->Draw(static_cast<float>(static_cast<double>(cx) + static_cast<double>(x) * r),
             static_cast<float>(static_cast<double>(cy) + static_cast<double>(y) * r));
}

std::shared_ptr<TPlanet> TPlanet::Create(const T2DMap& map) {
  auto planet = std::make_shared<TPlanet>();
  if (map.tiles.empty()) return planet;
  const double w = map.width;
  const double h = map.height;
  // Every row shares the column longitudes, so their sines and cosines are taken once.
  std::vector<Angle> longitudes;
  longitudes.reserve(static_cast<std::size_t>(map.width));
  for (std::int32_t x = 0; x < map.width; ++x) {
    longitudes.emplace_back(static_cast<float>((x / w) * 360.0));
  }
  planet->points.reserve(static_cast<std::size_t>(map.width) *
                         static_cast<std::size_t>(map.height));
  for (std::int32_t y = 0; y < map.height; ++y) {
    // Polar angle from the north pole; odd columns sit half a row spacing further south.
    const Angle polar[2] = {Angle(static_cast<float>((y / h) * 180.0)),
                            Angle(static_cast<float>((180.0 / h) * 0.5 + (y / h) * 180.0))};
    for (std::int32_t x = 0; x < map.width; ++x) {
      const Angle& phi = polar[x % 2];
      const Angle& lambda = longitudes[static_cast<std::size_t>(x)];
      planet->points.push_back(TPoint::Create(static_cast<float>(phi.s * lambda.s),
                                              static_cast<float>(phi.s * lambda.c),
                                              static_cast<float>(phi.c), map.tiles(x, y)));
    }
  }
  planet->Turn(80.0f, 0.0f, 0.0f);
  return planet;
}

std::vector<PointRef> TPlanet::FibonacciSphere(int n) {
  std::vector<PointRef> points;
  if (n <= 0) return points;
  const auto offset = static_cast<float>(2.0 / n);
  const auto step = static_cast<float>(180.0 * (3.0 - std::sqrt(5.0)));  // the golden angle
  const auto shift = static_cast<float>(Rnd(0.0, 1.0) * n);
  points.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const auto y = static_cast<float>(i * static_cast<double>(offset) - 1.0 + offset / 2.0);
    const auto rho = static_cast<float>(std::sqrt(1.0 - static_cast<double>(y) * y));
    const auto phi = static_cast<float>(std::fmod(i + static_cast<double>(shift), n) * step);
    points.push_back(TPoint::Create(static_cast<float>(CosDeg(phi) * rho), y,
                                    static_cast<float>(SinDeg(phi) * rho),
                                    TTile::Create("X", nullptr)));
  }
  return points;
}

void TPlanet::Turn(float aboutX, float aboutY, float aboutZ) {
  // The same rotations as TurnX, TurnY and TurnZ, with each sine and cosine taken once.
  const Angle turnX(aboutX);
  const Angle turnY(aboutY);
  const Angle turnZ(aboutZ);
  for (const PointRef& point : points) {
    if (!point) continue;
    Rotate(point->y, point->z, turnX);
    Rotate(point->x, point->z, turnY);
    Rotate(point->x, point->y, turnZ);
  }
}

void TPlanet::Draw(float cx, float cy, float r) const {
  for (const PointRef& point : points) {
    if (point) point->Draw(cx, cy, r);
  }
}

}  // namespace orbwright
