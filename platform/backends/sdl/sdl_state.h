// The SDL back end's state in one struct: window, renderer, drawing state, glyph textures and
// running timers. Private to the back end's files; nothing outside platform/backends/sdl sees it.
#pragma once

#include <SDL2/SDL.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/graphics.h"

class TImageFont;

// One font's atlas as textures: coverage for alpha blending, made on first use; a thresholded
// copy for mask blending, made only if that mode draws.
struct FontTextures {
  std::weak_ptr<TImageFont> font;
  const TImageFont* key = nullptr;
  SDL_Texture* coverage = nullptr;
  SDL_Texture* mask = nullptr;
};

// A running timer. The SDL timer thread owns nextDue; the slot lives until the back end closes,
// because a callback may still be running when SDL_RemoveTimer returns.
struct TimerSlot {
  int id = 0;
  Uint32 eventType = 0;
  Uint64 periodMillis = 0;
  Uint64 nextDue = 0;
  SDL_TimerID sdlId = 0;
};

struct SdlState {
  bool sdlStarted = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::string rendererName;
  bool vsync = false;
  Uint32 tickEventType = 0;
  Uint64 lastPump = 0;
  Uint64 pumpSpacing = SDL_GetPerformanceFrequency() / 2000;  // half a millisecond
  // The drawing state; a new window starts with mask blending, opaque white, scale 1 and the
  // default font.
  Uint8 r = 255, g = 255, b = 255;
  float alpha = 1.0f;
  float scaleX = 1.0f, scaleY = 1.0f;
  int blend = MASKBLEND;
  std::shared_ptr<TImageFont> font;
  std::vector<FontTextures> textures;
  std::list<TimerSlot> timers;  // a list, so that a slot never moves while its timer runs
  int nextTimerId = 1;
};
