// The SDL back end: one window with an SDL_Renderer, its events and SDL timers, behind the
// GraphicsBackend interface. A program that shows windows chooses it at start-up with
// SetBackendFactory(OpenSdlWindow); nothing else reaches it.
#pragma once

#include <memory>

#include "platform/core/result.h"

class GraphicsBackend;
struct WindowRequest;

// Opens and shows the window, or says why it cannot (no display, no renderer).
Result<std::shared_ptr<GraphicsBackend>> OpenSdlWindow(const WindowRequest& request);
