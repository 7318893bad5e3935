// SeedRnd, Rand and Rnd on a 64-bit Mersenne Twister; integers drawn without modulo bias.
#include "platform/core/random.h"

#include <cmath>
#include <random>
#include <utility>

namespace {

std::mt19937_64& Generator() {
  static std::mt19937_64 generator{0x5eed};
  return generator;
}

}  // namespace

void SeedRnd(std::int64_t seed) { Generator().seed(static_cast<std::uint64_t>(seed)); }

int Rand(int min, int max) {
  if (max < min) std::swap(min, max);
  std::uniform_int_distribution<std::int64_t> pick(min, max);
  return static_cast<int>(pick(Generator()));
}

double Rnd(double min, double max) {
  // 53 random bits give every double in [0, 1) with a step of 2^-53.
  double unit = static_cast<double>(Generator()() >> 11) * 0x1.0p-53;
  double value = min + unit * (max - min);
  return value < max ? value : std::nextafter(max, min);  // rounding must never reach max
}
