// Frame pacing and frame cost of the real Orbwright frame in each view on the window's renderer:
// frames per second over 5 seconds of timer-paced frames (goal: 62.5 within 2 %), and the median
// work of a frame (clear to present) over 300 frames as a share of the 16 ms tick (goal: 0.2 at
// most). Each goal is printed with its verdict, the rate with the longest gap between frames.
//
// A loaded machine now and then gives no processor to anyone for a tenth of a second; the frame
// loop then takes the missed ticks at once, as it must, and loses frames. A bystander thread
// (StallWatch) tells such stalls from slow frames: when the rate misses only by the ticks lost in
// gaps during which the bystander was held up too, those 5 seconds are set aside, said so, and
// measured again (at most twice more). Frames lost for any other reason count at once.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "orbwright/app.h"
#include "platform/backends/sdl/sdl_backend.h"
#include "platform/font/font.h"
#include "platform/font/default_font_data.h"
#include "platform/window/graphics.h"
#include "platform/window/graphics_backend.h"
#include "platform/window/timer.h"
#include "stall_watch.h"

namespace {

using orbwright::App;
using orbwright::DrawFrame;
using orbwright::EndFrame;
using orbwright::StartUp;
namespace view_mode = orbwright::view_mode;

using Clock = std::chrono::steady_clock;

constexpr double kGoal = 0.2;  // of the tick, for the work of one frame
constexpr double kRateGoal = 62.5;       // frames a second: one per 16 ms tick
constexpr double kRateTolerance = 0.02;  // as a share of kRateGoal, either way

constexpr int kWindows = 3;  // 5-second measurements of a view, when the machine stalls

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The longest gap between the ends of two frames, and what filled it.
struct Gap {
  double millis = 0;
  double at = 0;      // seconds into the measurement
  int ticks = 0;      // taken at once by the wait that ended it
  double work = 0;    // milliseconds of that frame's own work
  double held = 0;    // milliseconds the bystander was held up meanwhile
};

struct Measurement {
  double rate = 0;
  double medianWork = 0;
  // Frames the gaps longer than a tick and a half cost (a gap of n ticks costs n - 1), and of
  // those the ones lost while the bystander was held up too. Counted from time, not from ticks,
  // since ticks the timer thread itself could not post in time are never counted.
  double lostFrames = 0;
  double machineFrames = 0;
  Gap longest;
  bool ended = false;
};

bool Meets(double rate) { return std::abs(rate / kRateGoal - 1.0) <= kRateTolerance; }

// A gap is the machine's when the bystander lost at least half of the time beyond one tick.
bool MachineStall(double gap, double held, int tick) { return held >= (gap - tick) / 2; }

Measurement Ended() {
  Measurement m;
  m.ended = true;
  return m;
}

// Frames as the program runs them, timing DrawFrame alone; at least 5 s and 300 frames, after
// 60 frames to settle in (caches, the renderer's buffers and, with OpenGL, compiled shaders).
Measurement Measure(App& app, const StallWatch& watch) {
  for (int i = 0; i < 60; ++i) {
    DrawFrame(app);
    if (EndFrame(app)) return Ended();
  }
  constexpr int kSamples = 300;
  constexpr double kSeconds = 5.0;
  const int tick = app.timer->PeriodMillis();
  std::vector<double> work;
  Measurement m;
  int frames = 0;
  const Clock::time_point start = Clock::now();
  Clock::time_point last = start;
  while (Millis(last - start) < kSeconds * 1000.0 || static_cast<int>(work.size()) < kSamples) {
    Clock::time_point begin = Clock::now();
    DrawFrame(app);
    work.push_back(Millis(Clock::now() - begin));
    int waitedAt = app.timer->TicksAtLastWait();
    if (EndFrame(app)) return Ended();
    Clock::time_point end = Clock::now();
    if (Millis(end - start) <= kSeconds * 1000.0) {
      ++frames;
      int ticks = app.timer->TicksAtLastWait() - waitedAt;
      double gap = Millis(end - last);
      double held = 0;
      if (gap > 1.5 * tick) {
        held = watch.HeldMillis(last, end);
        m.lostFrames += gap / tick - 1;
        if (MachineStall(gap, held, tick)) m.machineFrames += gap / tick - 1;
      }
      if (gap > m.longest.millis) {
        m.longest = Gap{gap, Millis(last - start) / 1000.0, ticks, work.back(), held};
      }
    }
    last = end;
  }
  work.resize(kSamples);
  std::nth_element(work.begin(), work.begin() + kSamples / 2, work.end());
  m.rate = frames / kSeconds;
  m.medianWork = work[kSamples / 2];
  return m;
}

// The rate missed only by ticks lost while the whole machine stood still.
bool DisturbedByMachine(const Measurement& m) {
  return !Meets(m.rate) && m.machineFrames > 0 && Meets(m.rate + m.machineFrames / 5.0);
}

const char* const kViewNames[] = {"view 0, flat map", "view 1, globe", "view 2, globe + map"};

// Runs the given views; the largest share of the tick, or a negative value when the window was
// closed.
double RunViews(App& app, const StallWatch& watch, int tick, std::initializer_list<int> views) {
  double heaviest = 0;
  for (int view : views) {
    app.viewMode = view;
    Measurement r = Measure(app, watch);
    for (int window = 1; window < kWindows && !r.ended && DisturbedByMachine(r); ++window) {
      std::printf("  %-22s %6.2f frames/s set aside: %.0f of %.0f lost frames fell in gaps while "
                  "the machine held a bystander thread up too (longest gap %.1f ms at %.2f s, "
                  "bystander held %.1f ms); measured again\n",
                  kViewNames[view], r.rate, r.machineFrames, r.lostFrames, r.longest.millis,
                  r.longest.at, r.longest.held);
      r = Measure(app, watch);
    }
    if (r.ended) return -1;
    double share = r.medianWork / tick;
    heaviest = std::max(heaviest, share);
    double off = r.rate / kRateGoal - 1.0;
    std::printf("  %-22s %6.2f frames/s (goal %.1f within %.0f%%: %+6.2f%%, %s), longest frame "
                "gap %5.1f ms, frame work median %6.3f ms = %.3f of the %d ms tick\n",
                kViewNames[view], r.rate, kRateGoal, kRateTolerance * 100.0, off * 100.0,
                Meets(r.rate) ? "met" : "MISSED", r.longest.millis, r.medianWork, share, tick);
    if (!Meets(r.rate)) {  // where the frames went
      std::printf("    %.0f frames lost, %.0f of them while the machine held a bystander thread up "
                  "too; the longest gap, at %.2f s, took %d ticks at once: the frame worked "
                  "%.1f ms of it, the bystander was held up %.1f ms%s\n",
                  r.lostFrames, r.machineFrames, r.longest.at, r.longest.ticks, r.longest.work,
                  r.longest.held, DisturbedByMachine(r) ? " (the machine stalled in every try)" : "");
    }
  }
  return heaviest;
}

}  // namespace

int main() {
  StallWatch watch;
  SetBackendFactory(OpenSdlWindow);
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
  double heaviest = RunViews(app, watch, tick,
                              {view_mode::kFlatMap, view_mode::kGlobe, view_mode::kGlobeAboveMap});
  if (heaviest < 0) return 0;
  std::printf("  heaviest view: %.3f of the tick, goal %.1f: %s\n", heaviest, kGoal,
              heaviest <= kGoal ? "met" : "MISSED");

  // Where consola.ttf loads, the globe glyphs are larger: the same fonts made from the built-in
  // font file at 16 and 22 pixels stand in for it. View 0 draws none of them.
  app.font16 = LoadImageFontFromMemory(DefaultFontData(), 16, SMOOTHFONT);
  app.font22 = LoadImageFontFromMemory(DefaultFontData(), 22, SMOOTHFONT);
  std::printf(" glyph fonts at 16 and 22 pixels, smooth (as with consola.ttf)\n");
  heaviest = RunViews(app, watch, tick, {view_mode::kGlobe, view_mode::kGlobeAboveMap});
  if (heaviest < 0) return 0;
  std::printf("  heaviest view: %.3f of the tick, goal %.1f: %s\n", heaviest, kGoal,
              heaviest <= kGoal ? "met" : "MISSED");
  return 0;
}
