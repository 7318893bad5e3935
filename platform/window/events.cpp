// PollSystem and WaitSystem: the one place where events are taken from the back end and handed
// on to the input state and the timers.
#include "platform/window/events.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "platform/window/graphics.h"
#include "platform/window/graphics_backend.h"
#include "platform/window/input_events.h"
#include "platform/window/timer_events.h"

namespace {

void Handle(const GraphicsBackend& source, const SystemEvent& event) {
  if (event.kind == SystemEvent::Kind::TimerTick) {
    CountTimerTick(source, event.code);
  } else {
    HandleInputEvent(event);
  }
}

}  // namespace

void PollSystem() {
  GraphicsBackend* backend = CurrentGraphicsBackend();
  if (!backend) return;
  while (std::optional<SystemEvent> event = backend->PollEvent()) Handle(*backend, *event);
}

void WaitSystem() {
  GraphicsBackend* backend = CurrentGraphicsBackend();
  if (!backend) throw std::runtime_error("waiting for events without a window");
  Result<SystemEvent> event = backend->WaitEvent();
  if (!event) throw std::runtime_error("waiting for events failed: " + event.error().message);
  Handle(*backend, *event);
  PollSystem();
}
