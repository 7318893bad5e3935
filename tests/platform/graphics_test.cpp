// Graphics: opening a window through the back-end factory, the title, the error of a window
// that cannot open; the SDL key table and the software-rasterizer test of the renderer choice.
#include "platform/window/graphics.h"

#include <gtest/gtest.h>

#include "platform/window/graphics_backend.h"
#include "platform/window/input.h"
#include "platform/backends/sdl/sdl_keys.h"
#include "platform/backends/sdl/sdl_renderer.h"
#include "platform/testing/recording_backend.h"
#include "support/case_names.h"

namespace {

TEST(Graphics, OpensTheWindowCaptionedWithTheTitleAtThatMoment) {
  ScopedRecorder recorder;
  SetAppTitle("Orbwright");
  auto graphics = Graphics(800, 600, 0, 60, 0);
  ASSERT_NE(graphics, nullptr);
  SetAppTitle("later");
  ASSERT_EQ(recorder.windows.size(), 1u);
  const WindowRequest& w = recorder.windows[0];
  EXPECT_EQ(w.title, "Orbwright");
  EXPECT_EQ(w.width, 800);
  EXPECT_EQ(w.height, 600);
  EXPECT_EQ(w.depth, 0);
  EXPECT_EQ(w.hertz, 60);
  EXPECT_EQ(w.flags, 0);
  EXPECT_EQ(CurrentGraphicsBackend(), recorder.shared().get());
  EXPECT_EQ(graphics->Backend(), recorder.shared().get());
}

TEST(Graphics, GivesNullAndTheReasonWhenNoWindowOpens) {
  ScopedRecorder recorder;
  recorder.failOpen = true;
  EXPECT_EQ(Graphics(800, 600), nullptr);
  auto opened = GraphicsResult(800, 600);
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error().kind, ErrorKind::Unavailable);
  EXPECT_EQ(opened.error().message, "no display (recorder)") << "the back end's reason";
  EXPECT_EQ(CurrentGraphicsBackend(), nullptr) << "the old window was closed first";
  Cls();  // drawing without a window does nothing
  DrawText("x", 0, 0);
  EXPECT_TRUE(recorder->calls.empty());
}

TEST(Graphics, AutoMidHandleKeepsItsFlag) {
  AutoMidHandle(true);
  EXPECT_TRUE(AutoMidHandleEnabled());
  AutoMidHandle(false);
  EXPECT_FALSE(AutoMidHandleEnabled());
}

struct KeyCase {
  SDL_Keycode sdl;
  int code;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << "sdl " << c.sdl << " to " << c.code; }

class SdlKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SdlKeys, MapToVirtualKeyCodes) {
  EXPECT_EQ(VirtualKeyFromSdl(GetParam().sdl), GetParam().code);
}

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

struct RasterizerCase {
  const char* glRenderer;
  bool software;
};

void PrintTo(const RasterizerCase& c, std::ostream* os) { *os << '"' << c.glRenderer << '"'; }

class Rasterizer : public ::testing::TestWithParam<RasterizerCase> {};

TEST_P(Rasterizer, SoftwareOpenGlIsNoAcceleration) {
  EXPECT_EQ(IsSoftwareRasterizer(GetParam().glRenderer), GetParam().software)
      << GetParam().glRenderer;
}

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
