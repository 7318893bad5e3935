// VirtualKeyFromSdl: letters and digits by their characters, every other key from one table.
#include "platform/backends/sdl/sdl_keys.h"

#include <utility>

#include "platform/window/input.h"

namespace {

// Each SDL key appears once, so the order of entries does not matter; several SDL keys may share
// one code, as both Return and keypad Enter give KEY_ENTER.
constexpr std::pair<SDL_Keycode, int> kKeys[] = {
    {SDLK_BACKSPACE, KEY_BACKSPACE},   {SDLK_TAB, KEY_TAB},
    {SDLK_CLEAR, KEY_CLEAR},           {SDLK_RETURN, KEY_ENTER},
    {SDLK_KP_ENTER, KEY_ENTER},        {SDLK_PAUSE, KEY_PAUSE},
    {SDLK_CAPSLOCK, KEY_CAPSLOCK},     {SDLK_ESCAPE, KEY_ESCAPE},
    {SDLK_SPACE, KEY_SPACE},           {SDLK_PAGEUP, KEY_PAGEUP},
    {SDLK_PAGEDOWN, KEY_PAGEDOWN},     {SDLK_END, KEY_END},
    {SDLK_HOME, KEY_HOME},             {SDLK_LEFT, KEY_LEFT},
    {SDLK_UP, KEY_UP},                 {SDLK_RIGHT, KEY_RIGHT},
    {SDLK_DOWN, KEY_DOWN},             {SDLK_PRINTSCREEN, KEY_PRINTSCREEN},
    {SDLK_INSERT, KEY_INSERT},         {SDLK_DELETE, KEY_DELETE},
    {SDLK_LGUI, KEY_LSYS},             {SDLK_RGUI, KEY_RSYS},
    {SDLK_KP_0, KEY_NUM0},             {SDLK_KP_1, KEY_NUM1},
    {SDLK_KP_2, KEY_NUM2},             {SDLK_KP_3, KEY_NUM3},
    {SDLK_KP_4, KEY_NUM4},             {SDLK_KP_5, KEY_NUM5},
    {SDLK_KP_6, KEY_NUM6},             {SDLK_KP_7, KEY_NUM7},
    {SDLK_KP_8, KEY_NUM8},             {SDLK_KP_9, KEY_NUM9},
    {SDLK_KP_MULTIPLY, KEY_NUMMULTIPLY}, {SDLK_KP_PLUS, KEY_NUMADD},
    {SDLK_KP_MINUS, KEY_NUMSUBTRACT},  {SDLK_KP_PERIOD, KEY_NUMDECIMAL},
    {SDLK_KP_DIVIDE, KEY_NUMDIVIDE},   {SDLK_F1, KEY_F1},
    {SDLK_F2, KEY_F2},                 {SDLK_F3, KEY_F3},
    {SDLK_F4, KEY_F4},                 {SDLK_F5, KEY_F5},
    {SDLK_F6, KEY_F6},                 {SDLK_F7, KEY_F7},
    {SDLK_F8, KEY_F8},                 {SDLK_F9, KEY_F9},
    {SDLK_F10, KEY_F10},               {SDLK_F11, KEY_F11},
    {SDLK_F12, KEY_F12},               {SDLK_NUMLOCKCLEAR, KEY_NUMLOCK},
    {SDLK_SCROLLLOCK, KEY_SCROLL},     {SDLK_LSHIFT, KEY_LSHIFT},
    {SDLK_RSHIFT, KEY_RSHIFT},         {SDLK_LCTRL, KEY_LCONTROL},
    {SDLK_RCTRL, KEY_RCONTROL},        {SDLK_LALT, KEY_LALT},
    {SDLK_RALT, KEY_RALT},             {SDLK_SEMICOLON, KEY_SEMICOLON},
    {SDLK_EQUALS, KEY_EQUALS},         {SDLK_COMMA, KEY_COMMA},
    {SDLK_MINUS, KEY_MINUS},           {SDLK_PERIOD, KEY_PERIOD},
    {SDLK_SLASH, KEY_SLASH},           {SDLK_BACKQUOTE, KEY_TILDE},
    {SDLK_LEFTBRACKET, KEY_OPENBRACKET}, {SDLK_BACKSLASH, KEY_BACKSLASH},
    {SDLK_RIGHTBRACKET, KEY_CLOSEBRACKET}, {SDLK_QUOTE, KEY_QUOTES},
};

}  // namespace

int VirtualKeyFromSdl(SDL_Keycode key) {
  // SDL's letter keycodes are the lowercase characters whatever Shift is doing, so the offset from
  // SDLK_a is added to KEY_A: SDLK_c gives KEY_A + 2.
  if (key >= SDLK_a && key <= SDLK_z) return KEY_A + (key - SDLK_a);
  // Only the main row's digits arrive here; keypad digits have keycodes of their own and are found
  // in the table.
  if (key >= SDLK_0 && key <= SDLK_9) return KEY_0 + (key - SDLK_0);
  // A linear search of the roughly seventy entries, once per key event, so its cost is small
  // beside the event itself.
  for (const auto& [sdl, code] : kKeys) {
    if (sdl == key) return code;
  }
  // Translate in sdl_events sets no key kind for a 0, so presses of unlisted keys are not passed
  // on as key events.
  return 0;
}
