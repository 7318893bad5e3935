// Frame pacing and frame cost of the real Orbwright frame in each view on the window's renderer:
// frames per second over 5 seconds of timer-paced frames (goal: 62.5 within 2 %), and the median
// work of a frame (clear to present) over 300 frames as a share of the 16 ms tick (goal: 0.2 at
// most). Each goal is printed with its verdict.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "orbwright/app.h"
#include "platform/font.h"
#include "platform/fonts/default_font_data.h"
#include "platform/graphics.h"
#include "platform/graphics_backend.h"
#include "platform/timer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kGoal = 0.2;  // of the tick, for the work of one frame
constexpr double kRateGoal = 62.5;       // frames a second: one per 16 ms tick
constexpr double kRateTolerance = 0.02;  // as a share of kRateGoal, either way

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Measurement {
  double rate = 0;
  double medianWork = 0;
  bool ended = false;
};

// Frames as the program runs them, timing DrawFrame alone; at least 5 s and 300 frames, after
// 60 frames to settle in (caches, the renderer's buffers and, with OpenGL, compiled shaders).
Measurement Measure(App& app) {
  for (int i = 0; i < 60; ++i) {
    DrawFrame(app);
    if (EndFrame(app)) return Measurement{0, 0, true};
  }
  constexpr int kSamples = 300;
  constexpr double kSeconds = 5.0;
  std::vector<double> work;
  int frames = 0;
  const Clock::time_point start = Clock::now();
  Clock::time_point last = start;
  while (Millis(last - start) < kSeconds * 1000.0 || static_cast<int>(work.size()) < kSamples) {
    Clock::time_point begin = Clock::now();
    DrawFrame(app);
    work.push_back(Millis(Clock::now() - begin));
    if (EndFrame(app)) return Measurement{0, 0, true};
    last = Clock::now();
    if (Millis(last - start) <= kSeconds * 1000.0) ++frames;
  }
  work.resize(kSamples);
  std::nth_element(work.begin(), work.begin() + kSamples / 2, work.end());
  return Measurement{frames / kSeconds, work[kSamples / 2], false};
}

const char* const kViewNames[] = {"view 0, flat map", "view 1, globe", "view 2, globe + map"};

// Runs the given views; the largest share of the tick, or a negative value when the window was
// closed.
double RunViews(App& app, int tick, std::initializer_list<int> views) {
  double heaviest = 0;
  for (int view : views) {
    app.viewMode = view;
    Measurement r = Measure(app);
    if (r.ended) return -1;
    double share = r.medianWork / tick;
    heaviest = std::max(heaviest, share);
    double off = r.rate / kRateGoal - 1.0;
    std::printf("  %-22s %6.2f frames/s (goal %.1f within %.0f%%: %+6.2f%%, %s), frame work "
                "median %6.3f ms = %.3f of the %d ms tick\n",
                kViewNames[view], r.rate, kRateGoal, kRateTolerance * 100.0, off * 100.0,
                std::abs(off) <= kRateTolerance ? "met" : "MISSED", r.medianWork, share, tick);
  }
  return heaviest;
}

}  // namespace

int main() {
  App app;
  Result<void> started = StartUp(app);
  if (!started) {
    std::fprintf(stderr, "orbwright_frame_loop: %s\n", started.error().message.c_str());
    return 1;
  }
  // Settle: the window is mapped and the first frames are out.
  for (int i = 0; i < 30; ++i) {
    DrawFrame(app);
    if (EndFrame(app)) return 0;
  }
  int tick = app.timer->PeriodMillis();
  std::printf("renderer %s; autorotation on, so the globe turns every frame\n",
              CurrentGraphicsBackend()->RendererName().c_str());
  app.autoRotate = 1;

  std::printf(" glyph fonts %s (the program's own fonts here)\n",
              app.font16 ? "loaded" : "missing: the globe in the built-in font");
  double heaviest = RunViews(app, tick, {0, 1, 2});
  if (heaviest < 0) return 0;
  std::printf("  heaviest view: %.3f of the tick, goal %.1f: %s\n", heaviest, kGoal,
              heaviest <= kGoal ? "met" : "MISSED");

  // Where consola.ttf loads, the globe glyphs are larger: the same fonts made from the built-in
  // font file at 16 and 22 pixels stand in for it. View 0 draws none of them.
  app.font16 = LoadImageFontFromMemory(DefaultFontData(), 16, SMOOTHFONT);
  app.font22 = LoadImageFontFromMemory(DefaultFontData(), 22, SMOOTHFONT);
  std::printf(" glyph fonts at 16 and 22 pixels, smooth (as with consola.ttf)\n");
  heaviest = RunViews(app, tick, {1, 2});
  if (heaviest < 0) return 0;
  std::printf("  heaviest view: %.3f of the tick, goal %.1f: %s\n", heaviest, kGoal,
              heaviest <= kGoal ? "met" : "MISSED");
  return 0;
}
