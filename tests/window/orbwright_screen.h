// Reading Orbwright's window from a screenshot: which view it shows, told by where there is ink,
// and which map its glyphs come from, told by their colours.
#pragma once

#include "x_session.h"

namespace window_test {

// Pixels from (left, top) up to, not including, (right, bottom).
struct Rect {
  int left, top, right, bottom;
};

// Left of view 1's globe (x from 150) and above view 2's map (y from 269): only view 0's map.
constexpr Rect kLeftOfTheGlobe{80, 120, 146, 260};
// Below view 1's globe (y up to 550) and view 0's map (y up to 445): only view 2's map.
constexpr Rect kBelowTheGlobe{80, 560, 720, 600};
// Right of the help text and above view 0's map: the upper globe of views 1 and 2.
constexpr Rect kAboveTheMap{250, 60, 550, 115};
// Everything below the help text.
constexpr Rect kBelowTheHelp{0, 95, 800, 600};

// Pixels that are not black.
int InkIn(const Image& image, Rect r);
// Whether two pictures of the same size agree in every pixel of the rectangle.
bool SameIn(const Image& a, const Image& b, Rect r);

// 0, 1 or 2 when the picture shows that view, -1 when it shows none of them.
int ViewOnScreen(const Image& image);

// Takes screenshots of the window until one shows the view; that picture, or nothing once the
// patience runs out.
std::optional<Image> WaitForViewOnScreen(const XServer& server, const std::string& window, int view,
                                         milliseconds patience = kPatience);

// Glyph pixels below the help text by hue, whatever their coverage: the blue of water and the
// green of land of the Earth and generated maps, and the reds of the test pattern.
struct MapColours {
  int water = 0;
  int land = 0;
  int red = 0;
};
MapColours MapColoursOf(const Image& image);

}  // namespace window_test
