// The input calls: each handles the pending events, then reads the input state the event pump
// keeps, taking a count where reading clears it.
#include "platform/window/input.h"

#include <utility>

#include "platform/window/events.h"

namespace {

// Reads a count and leaves 0 in its place.
int Take(int& count) { return std::exchange(count, 0); }

}  // namespace

int KeyHit(int key) {
  InputState& s = PollInput();
  return InputState::IsKey(key) ? Take(s.keyHits[key]) : 0;
}

int KeyDown(int key) {
  InputState& s = PollInput();
  return InputState::IsKey(key) && s.keyDown[key] ? 1 : 0;
}

int AppTerminate() {
  InputState& s = PollInput();
  return std::exchange(s.closeRequested, false) ? 1 : 0;
}

int MouseX() { return PollInput().mouseX; }

int MouseY() { return PollInput().mouseY; }

int MouseHit(int button) {
  InputState& s = PollInput();
  return InputState::IsButton(button) ? Take(s.buttonHits[button]) : 0;
}

int MouseDown(int button) {
  InputState& s = PollInput();
  return InputState::IsButton(button) && s.buttonDown[button] ? 1 : 0;
}
