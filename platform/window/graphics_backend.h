// The interface every back end fills in: drawing, the window's events and the tick timers.
// The graphics, input and timer modules reach the system only through the current back end.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/result.h"

class TImageFont;

// What Graphics asks a back end to open.
struct WindowRequest {
  std::string title;
  int width = 0;
  int height = 0;
  int depth = 0;  // 0: windowed
  int hertz = 0;
  int flags = 0;
};

// One event from the system, already translated: key codes are virtual-key codes (0 to 255),
// mouse buttons 1 (left), 2 (right) and 3 (middle).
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

class GraphicsBackend {
 public:
  virtual ~GraphicsBackend() = default;

  // Drawing, forwarded by the graphics module as the program calls it.
  virtual void Cls() = 0;
  virtual void Flip(int sync) = 0;
  virtual void SetColor(int r, int g, int b) = 0;
  virtual void SetAlpha(float alpha) = 0;
  virtual void SetScale(float sx, float sy) = 0;
  virtual void SetBlend(int mode) = 0;
  virtual void SetImageFont(const std::shared_ptr<TImageFont>& font) = 0;
  virtual void DrawText(std::string_view text, float x, float y) = 0;

  // Events. PollEvent gives the next pending event, nothing when none is pending. WaitEvent
  // blocks until the next event; it fails only when none can ever come.
  virtual std::optional<SystemEvent> PollEvent() = 0;
  virtual Result<SystemEvent> WaitEvent() = 0;

  // Periodic timers whose ticks come back as TimerTick events on the main thread. StartTimer
  // gives the new timer's id, above 0 and counted by this back end alone.
  virtual Result<int> StartTimer(int periodMillis) = 0;
  virtual void StopTimer(int id) = 0;

  // The name of the drawing driver in use, for reports.
  virtual std::string RendererName() const { return {}; }
};
