// The one translation table from SDL's keys to the virtual-key codes of platform/window/input.h.
#pragma once

#include <SDL2/SDL_keycode.h>

// The virtual-key code of an SDL key, or 0 for keys without one.
int VirtualKeyFromSdl(SDL_Keycode key);
