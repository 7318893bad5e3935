// The view phases. The map, globe and view state are not built yet, so each phase does nothing.
#include "orbwright/views.h"

#include "orbwright/app.h"

void CreateViewState(App& /*app*/) {}

void KeyCommands(App& /*app*/) {}

void HeldKeyTurning(App& /*app*/) {}

void DrawView(App& /*app*/) {}
