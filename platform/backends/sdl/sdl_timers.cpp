// SDL timers that post their ticks as events. Each re-arms itself for the next multiple of its
// period from the start, so late wake-ups do not add up to a slower rate.
#include "platform/backends/sdl/sdl_timers.h"

#include "platform/backends/sdl/sdl_state.h"

namespace {

// Runs on SDL's timer thread: posts one tick to the main thread and asks to be called again at
// the next multiple of the period.
Uint32 PostTick(Uint32 /*interval*/, void* param) {
  auto* slot = static_cast<TimerSlot*>(param);
  SDL_Event event{};
  event.type = slot->eventType;
  event.user.code = slot->id;
  SDL_PushEvent(&event);
  Uint64 now = SDL_GetTicks64();
  slot->nextDue += slot->periodMillis;
  if (slot->nextDue <= now) slot->nextDue = now + slot->periodMillis;  // fell a period behind
  return static_cast<Uint32>(slot->nextDue - now);
}

}  // namespace

Result<int> StartSdlTimer(SdlState& state, int periodMillis) {
  if (periodMillis <= 0) return Error{ErrorKind::Unsupported, "the period must be at least 1 ms"};
  TimerSlot& slot = state.timers.emplace_back();
  slot.id = state.nextTimerId++;
  slot.eventType = state.tickEventType;
  slot.periodMillis = static_cast<Uint64>(periodMillis);
  slot.nextDue = SDL_GetTicks64() + slot.periodMillis;
  slot.sdlId = SDL_AddTimer(static_cast<Uint32>(periodMillis), PostTick, &slot);
  if (slot.sdlId == 0) {
    Error refused{ErrorKind::Unavailable, SDL_GetError()};
    state.timers.pop_back();
    return refused;
  }
  return slot.id;
}

void StopSdlTimer(SdlState& state, int id) {
  for (TimerSlot& slot : state.timers) {
    if (slot.id == id && slot.sdlId) {
      SDL_RemoveTimer(slot.sdlId);
      slot.sdlId = 0;
    }
  }
}

void StopAllSdlTimers(SdlState& state) {
  for (TimerSlot& slot : state.timers) {
    if (slot.sdlId) SDL_RemoveTimer(slot.sdlId);
    slot.sdlId = 0;
  }
}
