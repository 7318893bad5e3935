// A small window program for the window tests of the input layer: opens "InputProbe", runs
// frames on the 59 Hz timer and prints what the input layer reports, one line per fact:
//   ready                      the window is open
//   hit CODE COUNT             KeyHit(CODE) gave COUNT > 0 in a frame
//   held CODE FRAMES           when a key is released: the frames it was seen held
// It ends with exit code 0 after the frame of the first Escape hit, whose facts it reports whole:
// keys after Escape in the key order may have changed in the same frame.
#include <cstdio>
#include <vector>

#include "platform/backends/sdl/sdl_backend.h"
#include "platform/window/graphics.h"
#include "platform/window/input.h"
#include "platform/window/timer.h"

int main() {
  SetBackendFactory(OpenSdlWindow);
  SetAppTitle("InputProbe");
  if (auto graphics = GraphicsResult(320, 200, 0, 60, 0); !graphics) {
    std::fprintf(stderr, "input_probe: %s\n", graphics.error().message.c_str());
    return 1;
  }
  auto started = TTimer::CreateResult(59.0);
  if (!started) {
    std::fprintf(stderr, "input_probe: %s\n", started.error().message.c_str());
    return 1;
  }
  std::shared_ptr<TTimer> timer = *started;
  std::printf("ready\n");
  std::fflush(stdout);
  std::vector<int> heldFrames(256, 0);
  for (bool escaped = false; !escaped;) {
    Cls();
    Flip(0);
    for (int code = 0; code < 256; ++code) {
      int hits = KeyHit(code);
      if (hits > 0) std::printf("hit %d %d\n", code, hits);
      if (code == KEY_ESCAPE && hits > 0) escaped = true;
      if (KeyDown(code)) {
        ++heldFrames[code];
      } else if (heldFrames[code] > 0) {
        std::printf("held %d %d\n", code, heldFrames[code]);
        heldFrames[code] = 0;
      }
    }
    std::fflush(stdout);
    if (!escaped) timer->Wait();
  }
  return 0;
}
