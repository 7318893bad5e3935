// The input layer: one state struct, fed by events from the back end. Losing or gaining the
// focus forgets every held key and button and every count, since their releases may never come.
#include "platform/window/input.h"

#include <array>

#include "platform/window/events.h"
#include "platform/window/graphics_backend.h"
#include "platform/window/input_events.h"

namespace {

constexpr int kKeys = 256;
constexpr int kButtons = 4;  // 1 to 3 are used

struct InputState {
  std::array<bool, kKeys> keyDown{};
  std::array<int, kKeys> keyHits{};
  std::array<bool, kButtons> buttonDown{};
  std::array<int, kButtons> buttonHits{};
  int mouseX = 0;
  int mouseY = 0;
  bool closeRequested = false;
};

InputState& State() {
  static InputState state;
  return state;
}

bool IsKey(int code) { return code >= 0 && code < kKeys; }
bool IsButton(int code) { return code >= 1 && code < kButtons; }

void ClearHeldAndCounts(InputState& s) {
  s.keyDown.fill(false);
  s.keyHits.fill(0);
  s.buttonDown.fill(false);
  s.buttonHits.fill(0);
}

}  // namespace

void HandleInputEvent(const SystemEvent& event) {
  InputState& s = State();
  switch (event.kind) {
    case SystemEvent::Kind::KeyDown:
      if (!IsKey(event.code)) break;
      if (!s.keyDown[event.code]) ++s.keyHits[event.code];
      s.keyDown[event.code] = true;
      break;
    case SystemEvent::Kind::KeyUp:
      if (IsKey(event.code)) s.keyDown[event.code] = false;
      break;
    case SystemEvent::Kind::MouseDown:
      s.mouseX = event.x;
      s.mouseY = event.y;
      if (!IsButton(event.code)) break;
      if (!s.buttonDown[event.code]) ++s.buttonHits[event.code];
      s.buttonDown[event.code] = true;
      break;
    case SystemEvent::Kind::MouseUp:
      s.mouseX = event.x;
      s.mouseY = event.y;
      if (IsButton(event.code)) s.buttonDown[event.code] = false;
      break;
    case SystemEvent::Kind::MouseMove:
      s.mouseX = event.x;
      s.mouseY = event.y;
      break;
    case SystemEvent::Kind::FocusChange:
      ClearHeldAndCounts(s);
      break;
    case SystemEvent::Kind::CloseRequest:
      s.closeRequested = true;
      break;
    case SystemEvent::Kind::TimerTick:
    case SystemEvent::Kind::Other:
      break;
  }
}

void ResetInputState() { State() = InputState{}; }

int KeyHit(int key) {
  PollSystem();
  if (!IsKey(key)) return 0;
  int hits = State().keyHits[key];
  State().keyHits[key] = 0;
  return hits;
}

int KeyDown(int key) {
  PollSystem();
  return IsKey(key) && State().keyDown[key] ? 1 : 0;
}

int AppTerminate() {
  PollSystem();
  bool requested = State().closeRequested;
  State().closeRequested = false;
  return requested ? 1 : 0;
}

int MouseX() {
  PollSystem();
  return State().mouseX;
}

int MouseY() {
  PollSystem();
  return State().mouseY;
}

int MouseHit(int button) {
  PollSystem();
  if (!IsButton(button)) return 0;
  int hits = State().buttonHits[button];
  State().buttonHits[button] = 0;
  return hits;
}

int MouseDown(int button) {
  PollSystem();
  return IsButton(button) && State().buttonDown[button] ? 1 : 0;
}
