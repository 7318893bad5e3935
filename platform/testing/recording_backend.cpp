// RecordingBackend: the call log and the state it implies.
#include "platform/testing/recording_backend.h"

#include <algorithm>

#include "platform/window/graphics.h"
#include "platform/window/events.h"

namespace {

// Each logged call holds a copy of the drawing state. The setters update `state` before calling
// this, so the copy is the state after the call.
DrawCall Make(DrawCall::Op op, const DrawState& state) {
  DrawCall call;
  call.op = op;
  call.state = state;
  return call;
}

}  // namespace

void RecordingBackend::Cls() { calls.push_back(Make(DrawCall::Op::Cls, state)); }

void RecordingBackend::Flip(int sync) {
  DrawCall call = Make(DrawCall::Op::Flip, state);
  call.r = sync;
  calls.push_back(call);
}

void RecordingBackend::SetColor(int r, int g, int b) {
  state.r = r;
  state.g = g;
  state.b = b;
  DrawCall call = Make(DrawCall::Op::SetColor, state);
  call.r = r;
  call.g = g;
  call.b = b;
  calls.push_back(call);
}

void RecordingBackend::SetAlpha(float alpha) {
  state.alpha = alpha;
  DrawCall call = Make(DrawCall::Op::SetAlpha, state);
  call.alpha = alpha;
  calls.push_back(call);
}

void RecordingBackend::SetScale(float sx, float sy) {
  state.scaleX = sx;
  state.scaleY = sy;
  DrawCall call = Make(DrawCall::Op::SetScale, state);
  call.x = sx;
  call.y = sy;
  calls.push_back(call);
}

void RecordingBackend::SetBlend(int mode) {
  state.blend = mode;
  DrawCall call = Make(DrawCall::Op::SetBlend, state);
  call.r = mode;
  calls.push_back(call);
}

void RecordingBackend::SetImageFont(const std::shared_ptr<TImageFont>& font) {
  // Only the raw pointer is recorded, so the recorder holds no share in the font's ownership.
  state.font = font.get();
  DrawCall call = Make(DrawCall::Op::SetImageFont, state);
  call.font = font.get();
  calls.push_back(call);
}

// DrawText changes no state; the text is copied into the call because the view it arrives in is
// not kept.
void RecordingBackend::DrawText(std::string_view text, float x, float y) {
  DrawCall call = Make(DrawCall::Op::DrawText, state);
  call.text = std::string(text);
  call.x = x;
  call.y = y;
  calls.push_back(call);
}

std::vector<DrawCall> RecordingBackend::Texts() const {
  std::vector<DrawCall> texts;
  for (const DrawCall& call : calls) {
    if (call.op == DrawCall::Op::DrawText) texts.push_back(call);
  }
  return texts;
}

SystemEvent RecordingBackend::KeyDownEvent(int code) {
  return SystemEvent{SystemEvent::Kind::KeyDown, code, 0, 0};
}
SystemEvent RecordingBackend::KeyUpEvent(int code) {
  return SystemEvent{SystemEvent::Kind::KeyUp, code, 0, 0};
}
SystemEvent RecordingBackend::FocusEvent() {
  return SystemEvent{SystemEvent::Kind::FocusChange, 0, 0, 0};
}
SystemEvent RecordingBackend::CloseEvent() {
  return SystemEvent{SystemEvent::Kind::CloseRequest, 0, 0, 0};
}
SystemEvent RecordingBackend::TickEvent(int timerId) {
  // The timer id goes in the code field, which Handle in the event pump reads as the timer id of a
  // tick.
  return SystemEvent{SystemEvent::Kind::TimerTick, timerId, 0, 0};
}

std::optional<SystemEvent> RecordingBackend::PollEvent() {
  // Every poll is counted, including polls that find nothing queued.
  ++polls;
  if (pending.empty()) return std::nullopt;
  SystemEvent event = pending.front();
  pending.pop_front();
  return event;
}

Result<SystemEvent> RecordingBackend::WaitEvent() {
  ++waits;
  // The wait is logged among the drawing calls, so the log shows where the program blocked between
  // frames.
  calls.push_back(Make(DrawCall::Op::Wait, state));
  // At most one batch moves per wait, and only when nothing is pending. With arrivals [[A,B],[C]],
  // this wait returns A, B stays pending, and C comes in on a later wait.
  if (pending.empty() && !arrivals.empty()) {
    for (const SystemEvent& arrived : arrivals.front()) pending.push_back(arrived);
    arrivals.pop_front();
  }
  if (pending.empty()) {
    // When nothing else can be delivered, each running timer ticks once in start order. With
    // timers 1 and 2, the wait returns tick 1 and tick 2 stays pending.
    for (int id : runningTimers) pending.push_back(TickEvent(id));
  }
  if (pending.empty()) {
    return Error{ErrorKind::Unavailable, "the recorder has no event queued and no timer running"};
  }
  SystemEvent event = pending.front();
  pending.pop_front();
  return event;
}

Result<int> RecordingBackend::StartTimer(int periodMillis) {
  // The period is logged before the refusal check, so refused requests also appear in
  // timerPeriods.
  timerPeriods.push_back(periodMillis);
  if (refuseTimers) return Error{ErrorKind::Unavailable, "the recorder refuses timers"};
  // Ids start at 1 and are never reused within one recorder, even after StopTimer.
  int id = nextTimerId_++;
  runningTimers.push_back(id);
  return id;
}

// This removes every entry with that id; ticks already queued in `pending` stay there.
void RecordingBackend::StopTimer(int id) { std::erase(runningTimers, id); }

ScopedRecorder::ScopedRecorder() : recorder_(std::make_shared<RecordingBackend>()) {
  // The input state is cleared before the recorder is installed, so no key state from an earlier
  // recorder carries over.
  ResetInputState();
  SetGraphicsBackend(recorder_);
  using Opened = Result<std::shared_ptr<GraphicsBackend>>;
  SetBackendFactory([this](const WindowRequest& request) -> Opened {
    windows.push_back(request);
    if (failOpen) return Error{ErrorKind::Unavailable, "no display (recorder)"};
    // Each successful open hands back this same recorder, so every call Graphics makes lands in
    // one log.
    return std::shared_ptr<GraphicsBackend>(recorder_);
  });
}

ScopedRecorder::~ScopedRecorder() {
  // The factory lambda captures `this`, so it is removed first, before the back end is cleared and
  // the input state is reset.
  SetBackendFactory(nullptr);
  SetGraphicsBackend(nullptr);
  ResetInputState();
}
