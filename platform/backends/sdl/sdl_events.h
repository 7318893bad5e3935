// SDL's events as the back end hands them on: keys as virtual-key codes, mouse buttons 1 to 3,
// focus changes, close requests and the ticks of its own timers.
#pragma once

#include <optional>

#include "platform/window/graphics_backend.h"
#include "platform/core/result.h"

struct SdlState;

// The next pending event, nothing when none is pending.
std::optional<SystemEvent> PollSdlEvent(SdlState& state);
// Blocks until the next event; fails only when SDL's event queue does.
Result<SystemEvent> WaitSdlEvent(SdlState& state);
