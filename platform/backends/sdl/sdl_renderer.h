// Choosing the SDL renderer: the first hardware-accelerated driver, else SDL's software
// renderer. An OpenGL driver whose renderer is itself a software rasterizer is no hardware.
#pragma once

#include <SDL2/SDL.h>

#include <string>

#include "platform/core/result.h"

// For every render driver: 'S' when it is an OpenGL driver drawing in software, else 'H'. The
// OpenGL drivers are tried in a child process; call it before SDL starts in this process.
std::string ProbeOpenGlDrivers();

struct ChosenRenderer {
  SDL_Renderer* renderer = nullptr;
  std::string name;
};

// A renderer for the window, skipping the drivers that ProbeOpenGlDrivers found drawing in
// software; SDL's own SDL_RENDER_DRIVER hint, when set, picks a driver by name instead.
Result<ChosenRenderer> ChooseRenderer(SDL_Window* window, const std::string& openGlVerdicts);

// True when an OpenGL renderer string names a software rasterizer (llvmpipe, softpipe, swrast).
bool IsSoftwareRasterizer(const std::string& glRenderer);
