// TTimer: start and stop through the back end, and the pacing Wait on the ticks that the event
// pump counts.
#include "platform/window/timer.h"

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/window/graphics.h"
#include "platform/window/graphics_backend.h"

int MilliSecs() {
  // steady_clock is the system's monotonic clock, counted from boot.
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  return static_cast<int>(static_cast<std::uint32_t>(ms.count()));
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

TTimer::TTimer(std::weak_ptr<GraphicsBackend> backend, int id, int periodMillis)
    : backend_(backend), id_(id), periodMillis_(periodMillis), _ticks(std::move(backend), id) {}

TTimer::~TTimer() {
  if (auto backend = backend_.lock()) backend->StopTimer(id_);
}

Result<int> TTimer::WaitResult() {
  do {
    if (Result<void> waited = WaitSystem(); !waited) return waited.error();
  } while (_ticks.Count() == _wticks);
  int taken = _ticks.Count() - _wticks;
  _wticks = _ticks.Count();
  return taken;
}
