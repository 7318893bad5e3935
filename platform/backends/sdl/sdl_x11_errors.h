// One X error that must not end the program. SDL wakes its waiting event loop by sending the
// window an event from a second X connection; when the server handles such a wake-up after the
// window is gone, it answers BadWindow, and Xlib's default handler would exit with code 1.
#pragma once

// Lets BadWindow errors of events sent to a window that is gone pass, and hands every other X
// error to Xlib's default handler. Call before SDL_Init: SDL keeps the handler it finds in
// place for every error it does not handle itself, and puts it back when its video ends, just
// before it closes the connection on which such a late error is read.
void IgnoreEventsSentToGoneWindows();
