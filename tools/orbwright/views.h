// The view phases of the frame: the key commands, the held-key turning of the globe and the
// drawing of the current view, with the view and globe state they keep in App (app_state.h).
#pragma once

#include "orbwright/app_state.h"

namespace orbwright {

// Start-up: gives viewMode, map, planet, turnStep, autoRotate and autoTurnX/Y/Z their start
// values. Runs once, after the fonts are loaded and before the first frame.
void CreateViewState(App& app);

// Frame phase 4: acts on this frame's app.keyHits (view mode, autorotation, presets,
// generation, saving).
void KeyCommands(App& app);

// Frame phase 5: turns the globe for each turning key held now (asked of the input layer).
void HeldKeyTurning(App& app);

// Frame phase 6: draws the current view over the help text.
void DrawView(App& app);

}  // namespace orbwright
