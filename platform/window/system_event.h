// One event from the system as every back end hands it on, already translated: key codes are
// virtual-key codes (0 to 255), mouse buttons 1 (left), 2 (right) and 3 (middle).
#pragma once

struct SystemEvent {
  enum class Kind {
    Other,         // anything the input layer ignores; it still wakes a waiting timer
    KeyDown,       // code; auto-repeated downs come as KeyDown again
    KeyUp,         // code
    MouseDown,     // code = button, x, y
    MouseUp,       // code = button, x, y
    MouseMove,     // x, y
    FocusChange,   // the window gained or lost the input focus
    CloseRequest,  // the user asked the window to close
    TimerTick,     // code = the id StartTimer gave
  };
  Kind kind = Kind::Other;
  int code = 0;
  int x = 0;
  int y = 0;
};
