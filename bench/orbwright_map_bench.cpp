// The map's own cost per call: drawing the 64 by 32 flat map (no back end, so only the walk over
// the cells and the colour calls), loading the Earth preset, and saving the map text file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "orbwright/map.h"

namespace {

using orbwright::T2DMap;

void BM_FlatMapDraw(benchmark::State& state) {
  auto map = T2DMap::Create(64, 32);
  map->Earth();
  for (auto _ : state) map->Draw(80, 120, 10);
  state.SetItemsProcessed(state.iterations() * 2048);
}
BENCHMARK(BM_FlatMapDraw);

void BM_EarthLoad(benchmark::State& state) {
  auto map = T2DMap::Create(64, 32);
  for (auto _ : state) map->Earth();
}
BENCHMARK(BM_EarthLoad);

void BM_SaveMap(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path home = fs::current_path();
  const fs::path folder =
      fs::temp_directory_path() / ("orbwright_bench_" + std::to_string(getpid()));
  fs::create_directories(folder);
  fs::current_path(folder);
  auto map = T2DMap::Create(64, 32);
  map->Earth();
  for (auto _ : state) {
    Result<std::string> saved = map->Save();
    state.PauseTiming();
    if (saved) fs::remove(*saved);
    state.ResumeTiming();
  }
  fs::current_path(home);
  fs::remove_all(folder);
}
BENCHMARK(BM_SaveMap);

}  // namespace

BENCHMARK_MAIN();
