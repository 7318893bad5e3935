// The frame timer and the millisecond clock. A TTimer ticks every 1000 / hertz milliseconds,
// truncated to whole milliseconds; its ticks arrive as events and are counted on the main
// thread by the event pump (events.h) whenever pending events are handled.
#pragma once

#include <memory>
#include <stdexcept>

#include "platform/core/result.h"
#include "platform/window/events.h"

class GraphicsBackend;

// Milliseconds of a steady clock since the system started, wrapping at 2^32.
int MilliSecs();

class TTimer {
 public:
  // Starts a timer on the current window's back end. Fails when the frequency gives no whole
  // millisecond (hertz above 1000, zero or below), there is no window, or the system refuses.
  static Result<std::shared_ptr<TTimer>> CreateResult(double hertz);
  // CreateResult in the programs' form: null in place of the reason.
  static std::shared_ptr<TTimer> Create(double hertz) {
    return CreateResult(hertz).value_or(nullptr);
  }

  TTimer(std::weak_ptr<GraphicsBackend> backend, int id, int periodMillis);
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;
  ~TTimer();

  // Waits for at least one new event, and goes on waiting until a tick has been counted since
  // the previous Wait; then takes every tick counted since at once and returns their number.
  // A late caller gets all missed ticks in one return, never one return per missed tick. Fails
  // when no event can ever arrive (WaitSystem).
  Result<int> WaitResult();
  // WaitResult in the programs' form: the number of ticks. A failure is thrown, since a frame
  // loop that went on would spin; start-up reports it and ends the program.
  int Wait() {
    Result<int> taken = WaitResult();
    if (!taken) throw std::runtime_error(taken.error().message);
    return *taken;
  }

  int PeriodMillis() const { return periodMillis_; }
  // Ticks counted so far, and the count at the previous Wait.
  int Ticks() const { return _ticks.Count(); }
  int TicksAtLastWait() const { return _wticks; }

 private:
  std::weak_ptr<GraphicsBackend> backend_;  // the back end that runs it, and its id there
  int id_ = 0;
  int periodMillis_ = 0;
  TickCount _ticks;  // kept by the event pump
  int _wticks = 0;
};
