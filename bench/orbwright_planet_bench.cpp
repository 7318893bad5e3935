// Benchmarks of the globe: a new planet (Generate, then TPlanet::Create) on the 64 by 32 map,
// and one TPlanet::Turn of its 2,048 points. Goals: medians under 1 ms and under 20 us; each goal
// is printed with its verdict after the table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "orbwright/map.h"
#include "orbwright/planet.h"
#include "platform/core/random.h"

#include "median_reporter.h"

namespace {

using orbwright::T2DMap;
using orbwright::TPlanet;

// What Enter does each time: a new earth-like map and a new globe built from it.
void GenerateThenCreatePlanet(benchmark::State& state) {
  SeedRnd(1);
  auto map = T2DMap::Create(64, 32);
  for (auto _ : state) {
    map->Generate(-1);
    auto planet = TPlanet::Create(*map);
    benchmark::DoNotOptimize(planet->points.data());
  }
}
BENCHMARK(GenerateThenCreatePlanet)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// One held-key turn of the whole globe; the frame loop does up to seven of these per frame.
void TurnPlanet(benchmark::State& state) {
  auto planet = TPlanet::Create(*T2DMap::Create(64, 32));
  for (auto _ : state) {
    planet->Turn(0.5f, 1.0f, 0.25f);
    benchmark::ClobberMemory();
  }
  state.counters["points"] = static_cast<double>(planet->points.size());
}
BENCHMARK(TurnPlanet)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

struct Goal {
  const char* benchmark;
  double medianMicroseconds;  // the median must stay below this
};
constexpr Goal kGoals[] = {{"GenerateThenCreatePlanet", 1000.0}, {"TurnPlanet", 20.0}};


}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (const Goal& goal : kGoals) {
    auto found = reporter.medians.find(goal.benchmark);
    if (found == reporter.medians.end()) continue;  // filtered out
    std::printf("goal: %s median under %g us: %.1f us, %s\n", goal.benchmark,
                goal.medianMicroseconds, found->second,
                found->second < goal.medianMicroseconds ? "met" : "MISSED");
  }
  return 0;
}
