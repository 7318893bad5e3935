// The timers' side of the event pump (events.cpp).
#pragma once

class GraphicsBackend;

// Counts one tick for the timer that `source` started with this id; ticks of timers that are
// gone are dropped.
void CountTimerTick(const GraphicsBackend& source, int timerId);
