// The event pump and its state: events go from the current back end into the input state or a
// timer's tick count.
#include "platform/window/events.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/window/graphics.h"
#include "platform/window/graphics_backend.h"

namespace {

struct CountedTimer {
  int serial = 0;  // the TickCount handle's
  std::weak_ptr<GraphicsBackend> backend;
  int timerId = 0;
  int ticks = 0;
};

// Only the main thread touches it. A program runs one or two timers, so a tick looks them up
// in turn.
struct EventPump {
  InputState input;
  std::vector<CountedTimer> timers;
  int nextSerial = 1;
};

EventPump& Pump() {
  static EventPump pump;
  return pump;
}

void CountTick(const GraphicsBackend& source, int timerId) {
  for (CountedTimer& timer : Pump().timers) {
    // A timer whose back end is gone never matches, even if a new back end got its address.
    if (timer.timerId == timerId && timer.backend.lock().get() == &source) ++timer.ticks;
  }
}

void Handle(const GraphicsBackend& source, const SystemEvent& event) {
  if (event.kind == SystemEvent::Kind::TimerTick) {
    CountTick(source, event.code);
  } else {
    Pump().input.Apply(event);
  }
}

}  // namespace

void PollSystem() {
  GraphicsBackend* backend = CurrentGraphicsBackend();
  if (!backend) return;
  while (std::optional<SystemEvent> event = backend->PollEvent()) Handle(*backend, *event);
}

Result<void> WaitSystem() {
  GraphicsBackend* backend = CurrentGraphicsBackend();
  if (!backend) return Error{ErrorKind::Unavailable, "waiting for events without a window"};
  Result<SystemEvent> event = backend->WaitEvent();
  if (!event) return WithContext("waiting for events failed", event.error());
  Handle(*backend, *event);
  PollSystem();
  return {};
}

InputState& PollInput() {
  PollSystem();
  return Pump().input;
}

void ResetInputState() { Pump().input = InputState{}; }

TickCount::TickCount(std::weak_ptr<GraphicsBackend> backend, int timerId)
    : serial_(Pump().nextSerial++) {
  Pump().timers.push_back(CountedTimer{serial_, std::move(backend), timerId, 0});
}

TickCount::~TickCount() {
  std::erase_if(Pump().timers, [this](const CountedTimer& t) { return t.serial == serial_; });
}

int TickCount::Count() const {
  for (const CountedTimer& timer : Pump().timers) {
    if (timer.serial == serial_) return timer.ticks;
  }
  return 0;
}
