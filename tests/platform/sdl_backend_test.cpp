// The SDL back end's pure parts: the key table and the software-rasterizer test of the renderer
// choice. Its window, under Xvfb, is the window tests' business.
#include <gtest/gtest.h>

#include "platform/backends/sdl/sdl_keys.h"
#include "platform/backends/sdl/sdl_renderer.h"
#include "support/case_names.h"

namespace {

// One row of the key table: an SDL key code and the code VirtualKeyFromSdl must return for it.
struct KeyCase {
  SDL_Keycode sdl;
  int code;
};

// gtest finds this PrintTo through argument-dependent lookup and uses it to print a parameter,
// here as the source and target codes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << "sdl " << c.sdl << " to " << c.code; }

class SdlKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SdlKeys, MapToVirtualKeyCodes) {
  EXPECT_EQ(VirtualKeyFromSdl(GetParam().sdl), GetParam().code);
}

// Return and keypad Enter both give 13, and volume up gives 0. The letters are given as lower-case
// SDL keys.
INSTANTIATE_TEST_SUITE_P(
    Table, SdlKeys,
    ::testing::Values(KeyCase{SDLK_ESCAPE, 27}, KeyCase{SDLK_SPACE, 32}, KeyCase{SDLK_TAB, 9},
                      KeyCase{SDLK_RETURN, 13}, KeyCase{SDLK_KP_ENTER, 13},
                      KeyCase{SDLK_F1, 112}, KeyCase{SDLK_F2, 113}, KeyCase{SDLK_F8, 119},
                      KeyCase{SDLK_F12, 123}, KeyCase{SDLK_w, 87}, KeyCase{SDLK_s, 83},
                      KeyCase{SDLK_a, 65}, KeyCase{SDLK_d, 68}, KeyCase{SDLK_q, 81},
                      KeyCase{SDLK_e, 69}, KeyCase{SDLK_z, 90}, KeyCase{SDLK_0, 48},
                      KeyCase{SDLK_9, 57}, KeyCase{SDLK_LEFT, 37}, KeyCase{SDLK_DOWN, 40},
                      KeyCase{SDLK_KP_0, 96}, KeyCase{SDLK_LSHIFT, 160},
                      KeyCase{SDLK_BACKQUOTE, 192}, KeyCase{SDLK_QUOTE, 222},
                      KeyCase{SDLK_VOLUMEUP, 0}),
    fixtures::NamedByPrintTo());

// glRenderer is the OpenGL renderer string, and software says whether IsSoftwareRasterizer must
// call it a software rasterizer.
struct RasterizerCase {
  const char* glRenderer;
  bool software;
};

void PrintTo(const RasterizerCase& c, std::ostream* os) { *os << '"' << c.glRenderer << '"'; }

class Rasterizer : public ::testing::TestWithParam<RasterizerCase> {};

// The renderer string is also streamed into the failure message, so a wrong answer names the
// string it was given.
TEST_P(Rasterizer, SoftwareOpenGlIsNoAcceleration) {
  EXPECT_EQ(IsSoftwareRasterizer(GetParam().glRenderer), GetParam().software)
      << GetParam().glRenderer;
}

// The AMD string contains "LLVM 15.0.6" just like the llvmpipe one, so matching on "LLVM" alone
// would call that hardware software. The empty string must count as hardware.
INSTANTIATE_TEST_SUITE_P(
    GlRenderers, Rasterizer,
    ::testing::Values(RasterizerCase{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
                      RasterizerCase{"Gallium 0.4 on softpipe", true},
                      RasterizerCase{"Mesa DRI swrast", true},
                      RasterizerCase{"Software Rasterizer", true},
                      RasterizerCase{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                      RasterizerCase{"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", false},
                      RasterizerCase{"", false}),
    fixtures::NamedByPrintTo());

}  // namespace
