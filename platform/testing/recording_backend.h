// A back end for unit tests: keeps every drawing call with its arguments and the drawing state
// that the calls set, and plays events that the test queues, so frames run without a window.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/graphics_backend.h"

struct DrawState {
  int r = 255, g = 255, b = 255;
  float alpha = 1.0f;
  float scaleX = 1.0f, scaleY = 1.0f;
  int blend = 1;
  const TImageFont* font = nullptr;  // null: the built-in default font
};

struct DrawCall {
  // Wait: the program blocked for the next event (WaitEvent), logged among the drawing calls.
  enum class Op { Cls, Flip, SetColor, SetAlpha, SetScale, SetBlend, SetImageFont, DrawText, Wait };
  Op op = Op::Cls;
  std::string text;              // DrawText
  float x = 0, y = 0;            // DrawText position, SetScale factors
  int r = 0, g = 0, b = 0;       // SetColor; Flip and SetBlend keep their argument in r
  float alpha = 0;               // SetAlpha
  const TImageFont* font = nullptr;  // SetImageFont
  DrawState state;               // the drawing state in force after the call
};

// Events: `pending` is what the system has queued now; PollEvent and WaitEvent take from it.
// When WaitEvent finds it empty, the next batch of `arrivals` comes in, as if it had arrived
// while the program was blocked; with no batch left, simulated time runs on to the next tick:
// one tick of every running timer. With no timer either, no event could ever come and
// WaitEvent fails.
class RecordingBackend : public GraphicsBackend {
 public:
  std::vector<DrawCall> calls;
  DrawState state;

  std::deque<SystemEvent> pending;
  std::deque<std::vector<SystemEvent>> arrivals;
  std::vector<int> runningTimers;  // ids
  std::vector<int> timerPeriods;   // the period of every StartTimer call, in order
  bool refuseTimers = false;       // StartTimer fails, as when the system has none left
  int waits = 0;                   // WaitEvent calls
  int polls = 0;                   // PollEvent calls

  // Queue builders.
  static SystemEvent KeyDownEvent(int code);
  static SystemEvent KeyUpEvent(int code);
  static SystemEvent FocusEvent();
  static SystemEvent CloseEvent();
  static SystemEvent TickEvent(int timerId);
  void Press(int code) { pending.push_back(KeyDownEvent(code)); }
  void Release(int code) { pending.push_back(KeyUpEvent(code)); }
  void ArriveWhileWaiting(std::vector<SystemEvent> batch) { arrivals.push_back(std::move(batch)); }

  void Cls() override;
  void Flip(int sync) override;
  void SetColor(int r, int g, int b) override;
  void SetAlpha(float alpha) override;
  void SetScale(float sx, float sy) override;
  void SetBlend(int mode) override;
  void SetImageFont(const std::shared_ptr<TImageFont>& font) override;
  void DrawText(std::string_view text, float x, float y) override;

  std::optional<SystemEvent> PollEvent() override;
  Result<SystemEvent> WaitEvent() override;
  Result<int> StartTimer(int periodMillis) override;
  void StopTimer(int id) override;
  std::string RendererName() const override { return "recorder"; }

  // Only the DrawText calls, in order.
  std::vector<DrawCall> Texts() const;

 private:
  int nextTimerId_ = 1;
};

// For the life of the object: a fresh recorder is the back end, Graphics "opens" it (keeping
// the window it was asked for in `window`, or failing when `failOpen` is set), and the input
// state starts empty.
class ScopedRecorder {
 public:
  ScopedRecorder();
  ~ScopedRecorder();
  RecordingBackend& operator*() { return *recorder_; }
  RecordingBackend* operator->() { return recorder_.get(); }
  std::shared_ptr<RecordingBackend> shared() { return recorder_; }

  std::vector<WindowRequest> windows;  // every window Graphics asked for
  bool failOpen = false;            // Graphics fails with "no display (recorder)"

 private:
  std::shared_ptr<RecordingBackend> recorder_;
};
