// The fuzz target for LoadPixmap: any bytes must give a pixmap or a reason, never a crash, a hang
// or a runaway allocation. Built into the libFuzzer program and into the replay program.
#include <cstddef>
#include <cstdint>

#include "platform/pixmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Result<std::shared_ptr<TPixmap>> result = LoadPixmapFromMemory({data, size});
  if (result) {
    const TPixmap& pixmap = **result;
    // Read every pixel, so the sanitizers see any pixel left unwritten or out of bounds.
    std::uint32_t all = 0;
    for (int y = 0; y < pixmap.height; ++y) {
      for (int x = 0; x < pixmap.width; ++x) all |= pixmap.ReadPixel(x, y);
    }
    volatile std::uint32_t sink = all;
    (void)sink;
  } else if (result.error().message.empty()) {
    __builtin_trap();  // a failure must say why
  }
  return 0;
}
