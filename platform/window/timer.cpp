// TTimer: start and stop through the back end, tick counting per back end and id, and the
// pacing Wait.
#include "platform/window/timer.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/events.h"
#include "platform/window/graphics.h"
#include "platform/window/graphics_backend.h"
#include "platform/window/timer_events.h"

namespace {

// Every live timer; only the main thread touches it. A program runs one or two, so a tick
// looks them up in turn.
std::vector<TTimer*>& Running() {
  static std::vector<TTimer*> running;
  return running;
}

}  // namespace

int MilliSecs() {
  // steady_clock is the system's monotonic clock, counted from boot.
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  return static_cast<int>(static_cast<std::uint32_t>(ms.count()));
}

void CountTimerTick(const GraphicsBackend& source, int timerId) {
  for (TTimer* timer : Running()) {
    // A timer whose back end is gone never matches, even if a new back end got its address.
    if (timer->id_ == timerId && timer->backend_.lock().get() == &source) ++timer->_ticks;
  }
}

Result<std::shared_ptr<TTimer>> TTimer::CreateResult(double hertz) {
  double period = hertz > 0 ? 1000.0 / hertz : 0.0;
  if (!(period >= 1.0) || period > 1e9) {
    return Error{ErrorKind::Unsupported,
                 "no period of whole milliseconds at " + std::to_string(hertz) + " Hz"};
  }
  int periodMillis = static_cast<int>(period);  // truncated: 59 Hz ticks every 16 ms
  std::weak_ptr<GraphicsBackend> backendRef = CurrentGraphicsBackendRef();
  GraphicsBackend* backend = CurrentGraphicsBackend();
  if (!backend) return Error{ErrorKind::Unavailable, "no window to run a timer for"};
  Result<int> id = backend->StartTimer(periodMillis);
  if (!id) return id.error();
  return std::make_shared<TTimer>(backendRef, *id, periodMillis);
}

std::shared_ptr<TTimer> TTimer::Create(double hertz) {
  Result<std::shared_ptr<TTimer>> timer = CreateResult(hertz);
  return timer ? *timer : nullptr;
}

TTimer::TTimer(std::weak_ptr<GraphicsBackend> backend, int id, int periodMillis)
    : backend_(std::move(backend)), id_(id), periodMillis_(periodMillis) {
  Running().push_back(this);
}

TTimer::~TTimer() {
  std::erase(Running(), this);
  if (auto backend = backend_.lock()) backend->StopTimer(id_);
}

int TTimer::Wait() {
  do {
    WaitSystem();
  } while (_ticks == _wticks);
  int taken = _ticks - _wticks;
  _wticks = _ticks;
  return taken;
}
