// The X error filter for events sent to windows that are gone. Harmless where the window
// system is not X: no X error ever comes.
#include "platform/backends/sdl/sdl_x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace {

XErrorHandler previousHandler = nullptr;

int FilterXError(Display* display, XErrorEvent* error) {
  // The event was meant for a window that no longer exists: there is nothing left to wake.
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previousHandler ? previousHandler(display, error) : 0;
}

}  // namespace

void IgnoreEventsSentToGoneWindows() {
  // A second window finds the filter in place already: it must not hand errors to itself.
  XErrorHandler replaced = XSetErrorHandler(FilterXError);
  if (replaced != FilterXError) previousHandler = replaced;
}
