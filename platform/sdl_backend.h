// The SDL back end: one window with an SDL_Renderer, its events and SDL timers. The renderer is
// the first hardware-accelerated one SDL offers, else SDL's software renderer; an OpenGL whose
// renderer is itself a software rasterizer does not count as hardware.
#pragma once

#include <memory>
#include <string>

#include "platform/result.h"

class GraphicsBackend;
struct WindowRequest;

// Opens and shows the window, or says why it cannot (no display, no renderer).
Result<std::shared_ptr<GraphicsBackend>> OpenSdlWindow(const WindowRequest& request);

// True when an OpenGL renderer string names a software rasterizer (llvmpipe, softpipe, swrast).
bool IsSoftwareRasterizer(const std::string& glRenderer);
