// App: the state of the Orbwright application shell, shared by the frame (app.h) and the view
// phases (views.h), which both include this header and neither the other's.
#pragma once

#include <memory>
#include <vector>

class TImageFont;
class TTimer;

namespace orbwright {

class T2DMap;
class TPlanet;

// The view modes as App::viewMode holds them. Space steps through them by value, 1, 2, 0, 1, ...
namespace view_mode {
inline constexpr int kFlatMap = 0;        // the flat map alone
inline constexpr int kGlobe = 1;          // the globe alone; the first view
inline constexpr int kGlobeAboveMap = 2;  // the globe above the flat map
inline constexpr int kCount = 3;
}  // namespace view_mode

struct App {
  // Window size in pixels, fixed.
  int screenWidth = 800;
  int screenHeight = 600;

  // The input sample of the current frame (SampleInput). keyHits[i]: presses of key code i
  // since the previous sample; mouseHits[1..3] and mouseButtons[1..3] likewise for the mouse
  // buttons (element 0 is never written). Created at start-up with 256, 4 and 4 elements.
  std::vector<int> keyHits;
  std::vector<int> mouseHits;
  std::vector<int> mouseButtons;
  int mousePosX = 0;
  int mousePosY = 0;
  int frameMillis = 0;

  std::shared_ptr<TTimer> timer;
  // The glyph fonts at 16 and 22 pixels; null when the font file does not load, which selects
  // the built-in default font wherever they are used.
  std::shared_ptr<TImageFont> font16;
  std::shared_ptr<TImageFont> font22;

  // The view and globe state, given its start values by CreateViewState (views.h) and changed
  // only by the view phases.
  int viewMode = view_mode::kFlatMap;  // one of view_mode's constants
  std::shared_ptr<T2DMap> map;
  std::shared_ptr<TPlanet> planet;
  float turnStep = 0.0f;
  int autoRotate = 0;
  float autoTurnX = 0.0f;
  float autoTurnY = 0.0f;
  float autoTurnZ = 0.0f;
};

}  // namespace orbwright
