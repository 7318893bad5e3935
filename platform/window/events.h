// The event pump under input and timers: events come from the current back end and are handed
// to the input layer and the timers on the main thread, in the order they arrived.
#pragma once

// Handles every pending event; returns at once when there is none or no window.
void PollSystem();

// Blocks until one new event arrives, then handles it and every other pending event. Throws
// std::runtime_error when no event can ever arrive (no window, or the event queue failed), so
// a waiting loop can never spin.
void WaitSystem();
