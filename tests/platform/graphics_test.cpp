// Graphics: opening a window through the back-end factory, the title, the error of a window
// that cannot open.
#include "platform/window/graphics.h"

#include <gtest/gtest.h>

#include "platform/window/graphics_backend.h"
#include "platform/testing/recording_backend.h"
#include "support/case_names.h"

namespace {

// The title is read when the window opens: SetAppTitle("later") after Graphics() leaves the
// recorded request's title as "Orbwright". The recorder's single request carries the other
// arguments as given (800 by 600, depth 0, 60 hertz, flags 0). Both CurrentGraphicsBackend() and
// the graphics object's Backend() point at the recorder's shared back end.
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

// With failOpen set, Graphics gives null and GraphicsResult gives Unavailable with the back end's
// own message. The current back end is then null, so Cls and DrawText reach no back end and the
// recorder logs no calls.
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

// A null back-end factory makes GraphicsResult fail as Unavailable with a message of its own, and
// Graphics gives null alike.
TEST(Graphics, FailsWhenTheProgramChoseNoWindowSystem) {
  SetBackendFactory(nullptr);
  auto opened = GraphicsResult(800, 600);
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error().kind, ErrorKind::Unavailable);
  EXPECT_EQ(opened.error().message, "no window system was chosen at start-up");
  EXPECT_EQ(Graphics(800, 600), nullptr);
}

// The flag set by AutoMidHandle reads back through AutoMidHandleEnabled for both values.
TEST(Graphics, AutoMidHandleKeepsItsFlag) {
  AutoMidHandle(true);
  EXPECT_TRUE(AutoMidHandleEnabled());
  AutoMidHandle(false);
  EXPECT_FALSE(AutoMidHandleEnabled());
}

}  // namespace
