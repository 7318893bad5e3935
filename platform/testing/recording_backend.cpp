// RecordingBackend: the call log and the state it implies.
#include "platform/testing/recording_backend.h"

#include "platform/graphics.h"

namespace {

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
  state.font = font.get();
  DrawCall call = Make(DrawCall::Op::SetImageFont, state);
  call.font = font.get();
  calls.push_back(call);
}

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

ScopedRecorder::ScopedRecorder() : recorder_(std::make_shared<RecordingBackend>()) {
  SetGraphicsBackend(recorder_);
}

ScopedRecorder::~ScopedRecorder() { SetGraphicsBackend(nullptr); }
