// The Orbwright application shell: start-up, the input sampler, the help text and the frame loop.
// The view phases that fill the middle of a frame live in views.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/result.h"

class T2DMap;
class TImageFont;
class TPlanet;
class TTimer;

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
  int viewMode = 0;  // 0 flat map, 1 globe, 2 globe above flat map
  std::shared_ptr<T2DMap> map;
  std::shared_ptr<TPlanet> planet;
  float turnStep = 0.0f;
  int autoRotate = 0;
  float autoTurnX = 0.0f;
  float autoTurnY = 0.0f;
  float autoTurnZ = 0.0f;
};

// "consola.ttf" in the fonts folder under the folder named by the environment variable
// "windir"; an unset "windir" counts as empty, giving "/fonts/consola.ttf".
std::string GlyphFontPath();

// Start-up up to the frame loop: title, window, random seed, timer, blend mode, input arrays,
// fonts and view state. Fails when the program cannot run: no window can be opened, or the
// frame timer cannot start. A font that does not load is no reason.
Result<void> StartUp(App& app);

// Reads the clock, the mouse and every key code into the sample fields.
void SampleInput(App& app);

// The five help lines in the default font at scale 1, light grey, top left.
void DrawHelpText();

// One frame: clear, sample, help text, the view phases, present, wait for the timer, and the
// exit test. Returns true when the program is to end: Escape hit since the sampler read it, or
// closing the window asked for.
bool RunFrame(App& app);
// RunFrame in its two halves: the work of the frame, from clearing to presenting it...
void DrawFrame(App& app);
// ...then the wait for the timer and the exit test.
bool EndFrame(App& app);

// The main program: start-up, then frames until the exit test ends them. Returns the exit
// code: 0 after the exit test, 1 with one line on stderr when start-up fails.
int RunOrbwright();
