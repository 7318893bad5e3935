// Frame pacing and frame cost of the real Orbwright frame on the window's renderer: frames per
// second over 5 seconds of timer-paced frames (the goal is 62.5), and the median work of a frame
// (clear to present) over 300 frames as a share of the 16 ms tick. Then the same with 4,400
// more glyphs a frame, scaled and smooth, about what the globe and the flat map will draw.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "orbwright/app.h"
#include "platform/font.h"
#include "platform/fonts/default_font_data.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/graphics_backend.h"
#include "platform/timer.h"

namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A frame like the program's with 2,352 glyphs of a globe (scaled by depth, 22-pixel smooth
// font) and the 2,048 of a flat map over the help text.
void DrawLoadedFrame(App& app, const std::shared_ptr<TImageFont>& globeFont) {
  Cls();
  SampleInput(app);
  DrawHelpText();
  SetImageFont(globeFont);
  for (int i = 0; i < 2352; ++i) {
    float depth = 0.3f + 0.7f * static_cast<float>(i % 97) / 96.0f;
    SetColor(40 + i % 200, 120, 255 - i % 200);
    SetScale(depth, depth);
    DrawText("#", 150.0f + static_cast<float>(i % 49) * 10.3f, 40.0f + (i / 49) * 11.1f);
  }
  SetImageFont(nullptr);
  SetScale(1, 1);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) {
      SetColor(0, 8 * y, 255);
      DrawText("~", static_cast<float>(80 + x * 10), static_cast<float>(269 + y * 10));
    }
  }
  Flip(0);
}

struct Result {
  double rate = 0;
  double medianWork = 0;
  bool ended = false;
};

template <typename Frame>
Result Measure(App& app, Frame frame) {
  constexpr int kSamples = 300;
  constexpr double kSeconds = 5.0;
  std::vector<double> work;
  int frames = 0;
  const Clock::time_point start = Clock::now();
  Clock::time_point last = start;
  while (Millis(last - start) < kSeconds * 1000.0 || static_cast<int>(work.size()) < kSamples) {
    Clock::time_point begin = Clock::now();
    frame();
    work.push_back(Millis(Clock::now() - begin));
    if (EndFrame(app)) return Result{0, 0, true};
    last = Clock::now();
    if (Millis(last - start) <= kSeconds * 1000.0) ++frames;
  }
  work.resize(kSamples);
  std::nth_element(work.begin(), work.begin() + kSamples / 2, work.end());
  return Result{frames / kSeconds, work[kSamples / 2], false};
}

void Report(const char* what, const Result& r, int tick) {
  std::printf("  %-22s %.2f frames/s over 5 s (goal 62.5: %+.2f%%), frame work median %.3f ms "
              "= %.1f%% of the %d ms tick\n",
              what, r.rate, (r.rate / 62.5 - 1.0) * 100.0, r.medianWork,
              r.medianWork / tick * 100.0, tick);
}

}  // namespace

int main() {
  App app;
  std::string failure = StartUp(app);
  if (!failure.empty()) {
    std::fprintf(stderr, "orbwright_frame_loop: %s\n", failure.c_str());
    return 1;
  }
  // Settle: the window is mapped and the first frames are out.
  for (int i = 0; i < 30; ++i) {
    DrawFrame(app);
    if (EndFrame(app)) return 0;
  }
  int tick = app.timer->PeriodMillis();
  std::printf("renderer %s\n", CurrentGraphicsBackend()->RendererName().c_str());
  Result plain = Measure(app, [&] { DrawFrame(app); });
  if (plain.ended) return 0;
  Report("Orbwright frame", plain, tick);
  auto globeFont = LoadImageFontFromMemory(DefaultFontData(), 22, SMOOTHFONT);
  Result loaded = Measure(app, [&] { DrawLoadedFrame(app, globeFont); });
  if (loaded.ended) return 0;
  Report("with 4,400 glyphs", loaded, tick);
  return 0;
}
