// SDL's events taken from its queue and translated for the event pump. The X connection is read
// at most every half millisecond while polling, since the input layer polls very often.
#include "platform/backends/sdl/sdl_events.h"

#include "platform/backends/sdl/sdl_keys.h"
#include "platform/backends/sdl/sdl_state.h"

namespace {

int MouseButton(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    default: return 0;
  }
}

SystemEvent Translate(const SDL_Event& in, Uint32 tickEventType) {
  SystemEvent out;
  switch (in.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      out.code = VirtualKeyFromSdl(in.key.keysym.sym);
      if (out.code != 0) {
        out.kind = in.type == SDL_KEYDOWN ? SystemEvent::Kind::KeyDown : SystemEvent::Kind::KeyUp;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      out.code = MouseButton(in.button.button);
      out.x = in.button.x;
      out.y = in.button.y;
      out.kind = in.type == SDL_MOUSEBUTTONDOWN ? SystemEvent::Kind::MouseDown
                                                : SystemEvent::Kind::MouseUp;
      break;
    case SDL_MOUSEMOTION:
      out.kind = SystemEvent::Kind::MouseMove;
      out.x = in.motion.x;
      out.y = in.motion.y;
      break;
    case SDL_WINDOWEVENT:
      if (in.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
          in.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        out.kind = SystemEvent::Kind::FocusChange;
      } else if (in.window.event == SDL_WINDOWEVENT_CLOSE) {
        out.kind = SystemEvent::Kind::CloseRequest;
      }
      break;
    case SDL_QUIT:
      out.kind = SystemEvent::Kind::CloseRequest;
      break;
    default:
      if (in.type == tickEventType) {
        out.kind = SystemEvent::Kind::TimerTick;
        out.code = in.user.code;
      }
      break;
  }
  return out;
}

}  // namespace

std::optional<SystemEvent> PollSdlEvent(SdlState& state) {
  // Reading the X connection costs a system call, and the input layer polls before every one
  // of the some 260 input reads of a frame. So the system is asked at most every half
  // millisecond; in between, only what SDL has queued already (timer ticks included) is taken.
  Uint64 now = SDL_GetPerformanceCounter();
  if (now - state.lastPump >= state.pumpSpacing) {
    SDL_PumpEvents();
    state.lastPump = now;
  }
  SDL_Event in;
  if (SDL_PeepEvents(&in, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1) {
    return std::nullopt;
  }
  return Translate(in, state.tickEventType);
}

Result<SystemEvent> WaitSdlEvent(SdlState& state) {
  SDL_Event in;
  if (!SDL_WaitEvent(&in)) return Error{ErrorKind::Unavailable, SDL_GetError()};
  state.lastPump = SDL_GetPerformanceCounter();
  return Translate(in, state.tickEventType);
}
