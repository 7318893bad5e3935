// The interface every drawing back end fills in. The graphics module forwards each call as it is.
#pragma once

#include <memory>
#include <string_view>

class TImageFont;

class GraphicsBackend {
 public:
  virtual ~GraphicsBackend() = default;

  virtual void Cls() = 0;
  virtual void Flip(int sync) = 0;
  virtual void SetColor(int r, int g, int b) = 0;
  virtual void SetAlpha(float alpha) = 0;
  virtual void SetScale(float sx, float sy) = 0;
  virtual void SetBlend(int mode) = 0;
  virtual void SetImageFont(const std::shared_ptr<TImageFont>& font) = 0;
  virtual void DrawText(std::string_view text, float x, float y) = 0;
};
