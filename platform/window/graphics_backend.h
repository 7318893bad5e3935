// The interface every back end fills in: drawing, the window's events and the tick timers.
// The graphics module, the event pump and the timers reach the system only through the current
// back end; which back end opens windows is chosen by the program at start-up (SetBackendFactory).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/result.h"
#include "platform/window/system_event.h"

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
