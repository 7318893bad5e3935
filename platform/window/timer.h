// The frame timer and the millisecond clock. A TTimer ticks every 1000 / hertz milliseconds,
// truncated to whole milliseconds; its ticks arrive as events and are counted on the main
// thread whenever pending events are handled.
#pragma once

#include <memory>

#include "platform/core/result.h"

class GraphicsBackend;

// Milliseconds of a steady clock since the system started, wrapping at 2^32.
int MilliSecs();

class TTimer {
 public:
  // Starts a timer on the current window's back end. Null when the frequency gives no whole
  // millisecond (hertz above 1000, zero or below), there is no window, or the system refuses.
  static std::shared_ptr<TTimer> Create(double hertz);
  // The same, with the reason when no timer can start.
  static Result<std::shared_ptr<TTimer>> CreateResult(double hertz);

  TTimer(std::weak_ptr<GraphicsBackend> backend, int id, int periodMillis);
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;
  ~TTimer();

  // Waits for at least one new event, and goes on waiting until a tick has been counted since
  // the previous Wait; then takes every tick counted since at once and returns their number.
  // A late caller gets all missed ticks in one return, never one return per missed tick.
  int Wait();

  int PeriodMillis() const { return periodMillis_; }
  // Ticks counted so far, and the count at the previous Wait.
  int Ticks() const { return _ticks; }
  int TicksAtLastWait() const { return _wticks; }

 private:
  friend void CountTimerTick(const GraphicsBackend& source, int timerId);

  // A timer is known by its back end and the id that back end gave it: each back end numbers
  // its timers from 1, so the id alone would mix up the timers of an old and a new window.
  std::weak_ptr<GraphicsBackend> backend_;
  int id_ = 0;
  int periodMillis_ = 0;
  int _ticks = 0;
  int _wticks = 0;
};
