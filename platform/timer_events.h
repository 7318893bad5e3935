// The timers' side of the event pump (events.cpp).
#pragma once

// Counts one tick for the timer that the back end started with this id; unknown ids are dropped.
void CountTimerTick(int timerId);
