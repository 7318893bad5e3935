// Views and map colours read from Orbwright's pixels. Glyphs are drawn blended onto black, so a
// pixel is the glyph colour times its coverage: ratios between channels tell the colour.
#include "orbwright_screen.h"

#include <cstdlib>

namespace window_test {

int InkIn(const Image& image, Rect r) {
  int ink = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) ink += !image.At(x, y).Black();
  }
  return ink;
}

bool SameIn(const Image& a, const Image& b, Rect r) {
  if (a.width != b.width || a.height != b.height) return false;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      if (!(a.At(x, y) == b.At(x, y))) return false;
    }
  }
  return true;
}

int ViewOnScreen(const Image& image) {
  if (image.width != 800 || image.height != 600) return -1;
  // A flat map puts hundreds of pixels of ink into its regions; the globe's glyphs near the
  // rim are small, so its region asks for less.
  const int left = InkIn(image, kLeftOfTheGlobe);
  const int low = InkIn(image, kBelowTheGlobe);
  const int above = InkIn(image, kAboveTheMap);
  if (left > 200 && low == 0 && above == 0) return 0;
  if (left == 0 && low == 0 && above > 30) return 1;
  if (left == 0 && low > 200 && above > 30) return 2;
  return -1;
}

MapColours MapColoursOf(const Image& image) {
  MapColours colours;
  const Rect r = kBelowTheHelp;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      const Pixel p = image.At(x, y);
      if (p.b > 2 * p.r + 10 && std::abs(p.r - p.g) <= 2) ++colours.water;  // (64, 64, 255)
      if (p.g > 2 * p.r + 10 && std::abs(p.r - p.b) <= 2) ++colours.land;   // (64, 255, 64)
      if (p.r > p.g + 10 && std::abs(p.g - p.b) <= 2) ++colours.red;        // (128, 64, 64)
    }
  }
  return colours;
}

std::optional<Image> WaitForViewOnScreen(const XServer& server, const std::string& window, int view,
                                         milliseconds patience) {
  std::optional<Image> shot;
  bool shown = WaitUntil(
      [&] {
        shot = server.Screenshot(window);
        return shot && ViewOnScreen(*shot) == view;
      },
      patience);
  if (!shown) return std::nullopt;
  return shot;
}

}  // namespace window_test
