// The Orbwright application shell: start-up, the input sampler, the help text and the frame loop.
// The view phases that fill the middle of a frame live in views.h; the state both act on, App, in
// app_state.h.
#pragma once

#include <string>

#include "orbwright/app_state.h"
#include "platform/core/result.h"

namespace orbwright {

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

}  // namespace orbwright
