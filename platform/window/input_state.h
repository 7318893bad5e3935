// The input state that the event pump keeps and the input calls read: held keys and buttons,
// presses counted since they were last read, the mouse position and the window's close request.
#pragma once

#include <array>

struct SystemEvent;

struct InputState {
  static constexpr int kKeys = 256;
  static constexpr int kButtons = 4;  // 1 to 3 are used

  static bool IsKey(int code) { return code >= 0 && code < kKeys; }
  static bool IsButton(int code) { return code >= 1 && code < kButtons; }

  std::array<bool, kKeys> keyDown{};
  std::array<int, kKeys> keyHits{};
  std::array<bool, kButtons> buttonDown{};
  std::array<int, kButtons> buttonHits{};
  int mouseX = 0;
  int mouseY = 0;
  bool closeRequested = false;

  // Takes one event into the state. A press is the change from up to down, so a held key
  // (auto-repeat included) counts once. Losing or gaining the focus forgets every held key and
  // button and every count, since their releases may never come.
  void Apply(const SystemEvent& event);
};
