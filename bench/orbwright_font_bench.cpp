// Benchmarks of the glyph font loader on what $windir/fonts/consola.ttf may be: a sound font at
// Orbwright's 22 pixels, the same font with glyphs far too large (head.unitsPerEm 16), a FIFO, and
// a sound font at 100 pixels, near the glyph size limit. Goals: each load (or refusal) has a median
// under 100 ms, so that start-up's two loads stay well within a second; and none of them raises
// the peak resident memory by more than 64 MiB.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "median_reporter.h"
#include "platform/font/font.h"
#include "platform/font/default_font_data.h"
#include "support/files.h"
#include "support/font_fixtures.h"

namespace {

namespace fs = std::filesystem;

constexpr double kMedianGoalMs = 100.0;
constexpr long kPeakGoalBytes = 64L << 20;

// The font files, made once: the built-in font's file (DejaVu Sans Mono), its patched copy, a FIFO.
struct FontFiles {
  fixtures::TempFolder folder{"font_bench"};
  std::string sound = (folder / "sound.ttf").string();
  std::string huge = (folder / "huge.ttf").string();
  std::string fifo = (folder / "fifo.ttf").string();
  FontFiles() {
    auto bytes = DefaultFontData();
    std::string font(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    fixtures::WriteFile(sound, font);
    fixtures::WriteFile(huge, fixtures::HugeGlyphFont(font));
    mkfifo(fifo.c_str(), 0600);
  }
};

const FontFiles& Files() {
  static const FontFiles files;
  return files;
}

long PeakResidentBytes() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss * 1024L;
}

void LoadFont(benchmark::State& state, const std::string& path, int size, bool loads) {
  for (auto _ : state) {
    auto font = LoadImageFont(path, size, SMOOTHFONT);
    if ((font != nullptr) != loads) state.SkipWithError(loads ? "did not load" : "loaded");
    benchmark::DoNotOptimize(font.get());
  }
}

void SoundFontAt22(benchmark::State& state) { LoadFont(state, Files().sound, 22, true); }
void HugeGlyphFontAt22(benchmark::State& state) { LoadFont(state, Files().huge, 22, false); }
void FifoAt22(benchmark::State& state) { LoadFont(state, Files().fifo, 22, false); }
void SoundFontAt100(benchmark::State& state) { LoadFont(state, Files().sound, 100, true); }

// The peak each benchmark raised, measured around it in main().
std::map<std::string, long> peakRaise;


}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Files();
  MedianReporter reporter;
  // One at a time, in order of growing cost, so that each one's raise of the peak is its own.
  const std::vector<std::pair<const char*, void (*)(benchmark::State&)>> benchmarks = {
      {"FifoAt22", FifoAt22},
      {"HugeGlyphFontAt22", HugeGlyphFontAt22},
      {"SoundFontAt22", SoundFontAt22},
      {"SoundFontAt100", SoundFontAt100}};
  for (const auto& [name, function] : benchmarks) {
    benchmark::ClearRegisteredBenchmarks();
    benchmark::RegisterBenchmark(name, function)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    const long before = PeakResidentBytes();
    benchmark::RunSpecifiedBenchmarks(&reporter);
    peakRaise[name] = PeakResidentBytes() - before;
  }
  benchmark::Shutdown();
  for (const auto& [name, function] : benchmarks) {
    auto found = reporter.medians.find(name);
    if (found == reporter.medians.end()) continue;  // filtered out
    const double ms = found->second / 1000.0;
    std::printf("goal: %s median under %g ms: %.2f ms, %s\n", name, kMedianGoalMs, ms,
                ms < kMedianGoalMs ? "met" : "MISSED");
    const long raise = peakRaise[name];
    std::printf("goal: %s raises the peak memory by at most %ld MiB: %.1f MiB, %s\n", name,
                kPeakGoalBytes >> 20, static_cast<double>(raise) / (1 << 20),
                raise <= kPeakGoalBytes ? "met" : "MISSED");
  }
  return 0;
}
