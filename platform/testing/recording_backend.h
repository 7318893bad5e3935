// A drawing back end for unit tests: keeps every call with its arguments, and the drawing state
// that the calls set, so a test can check what was drawn, where, in what colour and at what scale.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics_backend.h"

struct DrawState {
  int r = 255, g = 255, b = 255;
  float alpha = 1.0f;
  float scaleX = 1.0f, scaleY = 1.0f;
  int blend = 1;
  const TImageFont* font = nullptr;  // null: the built-in default font
};

struct DrawCall {
  enum class Op { Cls, Flip, SetColor, SetAlpha, SetScale, SetBlend, SetImageFont, DrawText };
  Op op = Op::Cls;
  std::string text;              // DrawText
  float x = 0, y = 0;            // DrawText position, SetScale factors
  int r = 0, g = 0, b = 0;       // SetColor; Flip and SetBlend keep their argument in r
  float alpha = 0;               // SetAlpha
  const TImageFont* font = nullptr;  // SetImageFont
  DrawState state;               // the drawing state in force after the call
};

class RecordingBackend : public GraphicsBackend {
 public:
  std::vector<DrawCall> calls;
  DrawState state;

  void Cls() override;
  void Flip(int sync) override;
  void SetColor(int r, int g, int b) override;
  void SetAlpha(float alpha) override;
  void SetScale(float sx, float sy) override;
  void SetBlend(int mode) override;
  void SetImageFont(const std::shared_ptr<TImageFont>& font) override;
  void DrawText(std::string_view text, float x, float y) override;

  // Only the DrawText calls, in order.
  std::vector<DrawCall> Texts() const;
};

// Installs a fresh recorder as the graphics back end for the life of the object.
class ScopedRecorder {
 public:
  ScopedRecorder();
  ~ScopedRecorder();
  RecordingBackend& operator*() { return *recorder_; }
  RecordingBackend* operator->() { return recorder_.get(); }

 private:
  std::shared_ptr<RecordingBackend> recorder_;
};
