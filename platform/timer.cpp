// TTimer: start and stop through the back end, tick counting by id, and the pacing Wait.
#include "platform/timer.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/events.h"
#include "platform/graphics.h"
#include "platform/graphics_backend.h"
#include "platform/timer_events.h"

namespace {

// Running timers by the id their back end gave them; only the main thread touches it.
std::unordered_map<int, TTimer*>& Running() {
  static std::unordered_map<int, TTimer*> running;
  return running;
}

}  // namespace

int MilliSecs() {
  // steady_clock is the system's monotonic clock, counted from boot.
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  return static_cast<int>(static_cast<std::uint32_t>(ms.count()));
}

void CountTimerTick(int timerId) {
  auto found = Running().find(timerId);
  if (found != Running().end()) ++found->second->_ticks;
}

std::shared_ptr<TTimer> TTimer::Create(double hertz) {
  double period = hertz > 0 ? 1000.0 / hertz : 0.0;
  if (!(period >= 1.0) || period > 1e9) {
    SetGraphicsError("no period of whole milliseconds at " + std::to_string(hertz) + " Hz");
    return nullptr;
  }
  int periodMillis = static_cast<int>(period);  // truncated: 59 Hz ticks every 16 ms
  std::weak_ptr<GraphicsBackend> backendRef = CurrentGraphicsBackendRef();
  GraphicsBackend* backend = CurrentGraphicsBackend();
  if (!backend) {
    SetGraphicsError("no window to run a timer for");
    return nullptr;
  }
  std::string error;
  int id = backend->StartTimer(periodMillis, error);
  if (id <= 0) {
    SetGraphicsError(error.empty() ? "the system refused a timer" : error);
    return nullptr;
  }
  return std::make_shared<TTimer>(backendRef, id, periodMillis);
}

TTimer::TTimer(std::weak_ptr<GraphicsBackend> backend, int id, int periodMillis)
    : backend_(std::move(backend)), id_(id), periodMillis_(periodMillis) {
  Running()[id_] = this;
}

TTimer::~TTimer() {
  Running().erase(id_);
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
