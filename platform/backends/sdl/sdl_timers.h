// Tick timers on SDL's timer thread: each tick is posted as an event for the main thread, whose
// event pump counts it.
#pragma once

#include "platform/core/result.h"

struct SdlState;

// Starts a periodic timer; gives its id, numbered from 1 by this back end.
Result<int> StartSdlTimer(SdlState& state, int periodMillis);
void StopSdlTimer(SdlState& state, int id);
// Stops every timer; their slots stay until SDL's timer thread has ended (SDL_Quit).
void StopAllSdlTimers(SdlState& state);
