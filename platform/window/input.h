// Polled input: key and mouse presses counted since they were last read, held states, the mouse
// position and the window's close request. Key codes are Windows virtual-key codes (0 to 255).
// Every call first handles the pending events.
#pragma once

constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_TAB = 9;
constexpr int KEY_CLEAR = 12;
constexpr int KEY_ENTER = 13;
constexpr int KEY_PAUSE = 19;
constexpr int KEY_CAPSLOCK = 20;
constexpr int KEY_ESCAPE = 27;
constexpr int KEY_SPACE = 32;
constexpr int KEY_PAGEUP = 33;
constexpr int KEY_PAGEDOWN = 34;
constexpr int KEY_END = 35;
constexpr int KEY_HOME = 36;
constexpr int KEY_LEFT = 37;
constexpr int KEY_UP = 38;
constexpr int KEY_RIGHT = 39;
constexpr int KEY_DOWN = 40;
constexpr int KEY_PRINTSCREEN = 44;
constexpr int KEY_INSERT = 45;
constexpr int KEY_DELETE = 46;
constexpr int KEY_0 = 48, KEY_1 = 49, KEY_2 = 50, KEY_3 = 51, KEY_4 = 52;
constexpr int KEY_5 = 53, KEY_6 = 54, KEY_7 = 55, KEY_8 = 56, KEY_9 = 57;
constexpr int KEY_A = 65, KEY_B = 66, KEY_C = 67, KEY_D = 68, KEY_E = 69, KEY_F = 70;
constexpr int KEY_G = 71, KEY_H = 72, KEY_I = 73, KEY_J = 74, KEY_K = 75, KEY_L = 76;
constexpr int KEY_M = 77, KEY_N = 78, KEY_O = 79, KEY_P = 80, KEY_Q = 81, KEY_R = 82;
constexpr int KEY_S = 83, KEY_T = 84, KEY_U = 85, KEY_V = 86, KEY_W = 87, KEY_X = 88;
constexpr int KEY_Y = 89, KEY_Z = 90;
constexpr int KEY_LSYS = 91;
constexpr int KEY_RSYS = 92;
constexpr int KEY_NUM0 = 96, KEY_NUM1 = 97, KEY_NUM2 = 98, KEY_NUM3 = 99, KEY_NUM4 = 100;
constexpr int KEY_NUM5 = 101, KEY_NUM6 = 102, KEY_NUM7 = 103, KEY_NUM8 = 104, KEY_NUM9 = 105;
constexpr int KEY_NUMMULTIPLY = 106;
constexpr int KEY_NUMADD = 107;
constexpr int KEY_NUMSUBTRACT = 109;
constexpr int KEY_NUMDECIMAL = 110;
constexpr int KEY_NUMDIVIDE = 111;
constexpr int KEY_F1 = 112, KEY_F2 = 113, KEY_F3 = 114, KEY_F4 = 115, KEY_F5 = 116;
constexpr int KEY_F6 = 117, KEY_F7 = 118, KEY_F8 = 119, KEY_F9 = 120, KEY_F10 = 121;
constexpr int KEY_F11 = 122, KEY_F12 = 123;
constexpr int KEY_NUMLOCK = 144;
constexpr int KEY_SCROLL = 145;
constexpr int KEY_LSHIFT = 160;
constexpr int KEY_RSHIFT = 161;
constexpr int KEY_LCONTROL = 162;
constexpr int KEY_RCONTROL = 163;
constexpr int KEY_LALT = 164;
constexpr int KEY_RALT = 165;
constexpr int KEY_SEMICOLON = 186;
constexpr int KEY_EQUALS = 187;
constexpr int KEY_COMMA = 188;
constexpr int KEY_MINUS = 189;
constexpr int KEY_PERIOD = 190;
constexpr int KEY_SLASH = 191;
constexpr int KEY_TILDE = 192;
constexpr int KEY_OPENBRACKET = 219;
constexpr int KEY_BACKSLASH = 220;
constexpr int KEY_CLOSEBRACKET = 221;
constexpr int KEY_QUOTES = 222;

// Presses of the key since the previous KeyHit of it, then 0 until the next press. A press is
// the change from up to down, so a held key (auto-repeat included) counts once.
int KeyHit(int key);
// 1 while the key is held, else 0.
int KeyDown(int key);
// 1 when closing the window was asked for since the previous call, else 0; reading clears it.
int AppTerminate();

int MouseX();
int MouseY();
// Buttons 1 (left), 2 (right) and 3 (middle), counted and held like keys.
int MouseHit(int button);
int MouseDown(int button);
