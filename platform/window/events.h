// The event pump: takes the events of the current back end on the main thread, in the order they
// arrived, and keeps the state they change: the input state that the input calls read and the
// tick counts that the timers read. Input and timers call down into the pump; it calls neither.
#pragma once

#include <memory>

#include "platform/core/result.h"
#include "platform/window/input_state.h"

class GraphicsBackend;

// Handles every pending event; returns at once when there is none or no window.
void PollSystem();

// Blocks until one new event arrives, then handles it and every other pending event. Fails when
// no event can ever arrive (no window, or the event queue failed), so a waiting loop never spins.
Result<void> WaitSystem();

// Handles every pending event, then gives the input state for reading; a reader clears the
// counts it takes.
InputState& PollInput();

// Forgets every held state, count, position and close request.
void ResetInputState();

// The tick count of one timer, kept by the pump while this handle lives. A timer is known by the
// back end that started it and the id that back end gave it: each back end numbers its timers
// from 1, so the id alone would mix up the timers of an old and a new window. Ticks that no
// handle counts are dropped.
class TickCount {
 public:
  TickCount(std::weak_ptr<GraphicsBackend> backend, int timerId);
  ~TickCount();
  TickCount(const TickCount&) = delete;
  TickCount& operator=(const TickCount&) = delete;

  // Ticks counted since the handle was made.
  int Count() const;

 private:
  int serial_;
};
