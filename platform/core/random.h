// The programs' random number generator: one seeded sequence for the whole run.
#pragma once

#include <cstdint>

void SeedRnd(std::int64_t seed);

// A uniform integer between the bounds, both included; the bounds are swapped when max < min.
int Rand(int min, int max);

// A uniform double from min up to, but not including, max (max above min).
double Rnd(double min = 0.0, double max = 1.0);
