// The interface every back end fills in: drawing, the window's events and the tick timers.
// The graphics, input and timer modules reach the system only through the current back end.
#pragma once

#include <memory>
#include <string>
#include <string_view>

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

  // Events. PollEvent returns false when nothing is pending. WaitEvent blocks until the next
  // event and returns false only when none can ever come (an error, described in `error`).
  virtual bool PollEvent(SystemEvent& event) = 0;
  virtual bool WaitEvent(SystemEvent& event, std::string& error) = 0;

  // Periodic timers whose ticks come back as TimerTick events on the main thread. StartTimer
  // returns an id above 0, or 0 with the reason in `error`.
  virtual int StartTimer(int periodMillis, std::string& error) = 0;
  virtual void StopTimer(int id) = 0;

  // The name of the drawing driver in use, for reports.
  virtual std::string RendererName() const { return {}; }
};
