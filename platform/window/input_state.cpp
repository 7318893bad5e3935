// InputState::Apply: how each kind of event changes the held states, counts and position.
#include "platform/window/input_state.h"

#include "platform/window/system_event.h"

// Presses count only on the change from up to down: KeyDown, KeyDown (repeat), KeyUp, KeyDown on
// one key leaves keyHits at 2.
void InputState::Apply(const SystemEvent& event) {
  switch (event.kind) {
    case SystemEvent::Kind::KeyDown:
      // Codes outside 0 to 255 are skipped, so the arrays are never indexed out of range.
      if (!IsKey(event.code)) break;
      if (!keyDown[event.code]) ++keyHits[event.code];
      keyDown[event.code] = true;
      break;
    case SystemEvent::Kind::KeyUp:
      if (IsKey(event.code)) keyDown[event.code] = false;
      break;
    case SystemEvent::Kind::MouseDown:
      // The position is taken before the button test, so a button outside 1 to 3 still moves the
      // mouse.
      mouseX = event.x;
      mouseY = event.y;
      if (!IsButton(event.code)) break;
      if (!buttonDown[event.code]) ++buttonHits[event.code];
      buttonDown[event.code] = true;
      break;
    case SystemEvent::Kind::MouseUp:
      mouseX = event.x;
      mouseY = event.y;
      if (IsButton(event.code)) buttonDown[event.code] = false;
      break;
    case SystemEvent::Kind::MouseMove:
      mouseX = event.x;
      mouseY = event.y;
      break;
    case SystemEvent::Kind::FocusChange:
      // The mouse position and the close request survive a focus change.
      keyDown.fill(false);
      keyHits.fill(0);
      buttonDown.fill(false);
      buttonHits.fill(0);
      break;
    case SystemEvent::Kind::CloseRequest:
      closeRequested = true;
      break;
    case SystemEvent::Kind::TimerTick:
    case SystemEvent::Kind::Other:
      break;
  }
}
