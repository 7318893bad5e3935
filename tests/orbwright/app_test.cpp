// The application shell through the recording back end: start-up, the drawing calls of one
// frame, the input sampler, and the exact reading of Escape and the close request in the exit
// test.
#include "orbwright/app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/font/font.h"
#include "platform/font/default_font_data.h"
#include "platform/window/graphics.h"
#include "platform/window/input.h"
#include "platform/testing/recording_backend.h"
#include "platform/window/timer.h"
#include "support/files.h"
#include "support/case_names.h"

namespace orbwright {
namespace {

namespace fs = std::filesystem;
using Op = DrawCall::Op;
using R = RecordingBackend;

// Sets or unsets "windir" for one test and puts back what was there.
class ScopedWindir {
 public:
  // Keeps the old value, or nothing when windir was unset, before changing it with the POSIX
  // setenv and unsetenv.
  explicit ScopedWindir(std::optional<std::string> value) {
    if (const char* old = std::getenv("windir")) old_ = old;
    if (value) {
      setenv("windir", value->c_str(), 1);
    } else {
      unsetenv("windir");
    }
  }
  // Puts back the saved value, or unsets windir when there was none before.
  ~ScopedWindir() {
    if (old_) {
      setenv("windir", old_->c_str(), 1);
    } else {
      unsetenv("windir");
    }
  }

 private:
  std::optional<std::string> old_;
};

// Members are destroyed in reverse order: the app goes first, then the recorder, and windir is
// restored last.
class AppTest : public ::testing::Test {
 protected:
  // Clears the recorded calls, so a test sees only what its own frames draw and not the SetBlend
  // of start-up.
  void StartUpOrFail() {
    Result<void> started = StartUp(app);
    ASSERT_TRUE(started) << started.error().message;
    recorder->calls.clear();
  }
  // The id of the first running timer, the frame timer that start-up began; at() throws when no
  // timer runs.
  int TimerId() { return recorder->runningTimers.at(0); }

  // Unset by default, so GlyphFontPath gives "/fonts/consola.ttf", a file the missing-font test
  // relies on not finding.
  ScopedWindir windir{std::nullopt};
  ScopedRecorder recorder;
  App app;
};

// The path is windir, then "/fonts/consola.ttf", joined as is: backslashes stay, and an unset
// windir leaves a leading slash.
TEST(GlyphFontPath, JoinsWindirWithTheFontsFolderAsTheyStand) {
  {
    ScopedWindir windir(std::string("C:\\WINDOWS"));
    EXPECT_EQ(GlyphFontPath(), "C:\\WINDOWS/fonts/consola.ttf");
  }
  ScopedWindir unset(std::nullopt);
  EXPECT_EQ(GlyphFontPath(), "/fonts/consola.ttf");
}

TEST_F(AppTest, StartUpOpensTheWindowStartsTheTimerAndMakesTheInputArrays) {
  ASSERT_TRUE(StartUp(app));
  ASSERT_EQ(recorder.windows.size(), 1u);
  EXPECT_EQ(recorder.windows[0].title, "Orbwright");
  EXPECT_EQ(recorder.windows[0].width, 800);
  EXPECT_EQ(recorder.windows[0].height, 600);
  EXPECT_EQ(recorder.windows[0].depth, 0);
  EXPECT_EQ(recorder.windows[0].hertz, 60);
  EXPECT_TRUE(AutoMidHandleEnabled());
  // The window asks for 60 Hz, but the timer runs at 59 Hz: 1000 / 59 is 16.95, truncated to 16
  // ms.
  EXPECT_EQ(recorder->timerPeriods, std::vector<int>{16}) << "59 Hz: 16 ms";
  ASSERT_NE(app.timer, nullptr);
  // Start-up draws nothing; its only drawing-state call is alpha blending.
  ASSERT_EQ(recorder->calls.size(), 1u);
  EXPECT_EQ(recorder->calls[0].op, Op::SetBlend);
  EXPECT_EQ(recorder->calls[0].r, ALPHABLEND);
  // The sizes match InputState: 256 key codes and 4 button slots, slot 0 unused.
  EXPECT_EQ(app.keyHits, std::vector<int>(256, 0));
  EXPECT_EQ(app.mouseHits, std::vector<int>(4, 0));
  EXPECT_EQ(app.mouseButtons, std::vector<int>(4, 0));
  EXPECT_EQ(app.screenWidth, 800);
  EXPECT_EQ(app.screenHeight, 600);
}

TEST_F(AppTest, MissingConsolaLeavesBothFontsNullAndStartUpGoesOn) {
  ASSERT_TRUE(StartUp(app)) << "no windir: /fonts/consola.ttf does not exist";
  EXPECT_EQ(app.font16, nullptr);
  EXPECT_EQ(app.font22, nullptr);
}

// Writes the built-in font's bytes as consola.ttf in a temporary folder and points windir at it;
// both sizes load from that one file.
TEST_F(AppTest, LoadsBothFontsFromTheWindirFontsFolder) {
  fixtures::TempFolder windows("app_test_windir");
  fs::create_directories(windows / "fonts");
  auto bytes = DefaultFontData();
  fixtures::WriteFile(windows / "fonts" / "consola.ttf",
                      std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  ScopedWindir set(windows.path().string());
  ASSERT_TRUE(StartUp(app));
  ASSERT_NE(app.font16, nullptr);
  ASSERT_NE(app.font22, nullptr);
  EXPECT_EQ(app.font16->size, 16);
  EXPECT_EQ(app.font22->size, 22);
  EXPECT_TRUE(app.font16->Smooth());
  EXPECT_TRUE(app.font22->Smooth());
}

TEST_F(AppTest, StartUpStopsWithTheReasonWhenNoWindowOpens) {
  // The recording factory fails, so start-up stops at the window with its reason prefixed and
  // never starts a timer.
  recorder.failOpen = true;
  Result<void> started = StartUp(app);
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error().kind, ErrorKind::Unavailable);
  EXPECT_EQ(started.error().message, "cannot open the window: no display (recorder)");
  EXPECT_TRUE(recorder->timerPeriods.empty()) << "nothing after the window is tried";
}

TEST_F(AppTest, StartUpStopsWithTheReasonWhenTheTimerCannotStart) {
  recorder->refuseTimers = true;
  Result<void> started = StartUp(app);
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error().kind, ErrorKind::Unavailable);
  EXPECT_EQ(started.error().message, "cannot start the frame timer: the recorder refuses timers");
}

TEST_F(AppTest, ProgramWithoutWindowPrintsOneLineAndExitsWithOne) {
  recorder.failOpen = true;
  ::testing::internal::CaptureStderr();
  // The whole program prints "orbwright: " and the start-up reason on one stderr line, then
  // returns 1.
  EXPECT_EQ(RunOrbwright(), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "orbwright: cannot open the window: no display (recorder)\n");
}

TEST_F(AppTest, ProgramWithoutTimerPrintsOneLineAndExitsWithOne) {
  recorder->refuseTimers = true;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunOrbwright(), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "orbwright: cannot start the frame timer: the recorder refuses timers\n");
  // No wait means the frame loop never began after the failed start.
  EXPECT_EQ(recorder->waits, 0) << "no frame ran";
}

TEST_F(AppTest, ProgramRunsFramesUntilEscapeAndExitsWithZero) {
  // Id 1 is the frame timer's, since the recorder numbers timers from 1 and the program starts
  // only this one; three plain frames, then Escape in the fourth wait ends the run after four
  // waits.
  for (int frame = 0; frame < 3; ++frame) recorder->ArriveWhileWaiting({R::TickEvent(1)});
  recorder->ArriveWhileWaiting({R::KeyDownEvent(KEY_ESCAPE), R::TickEvent(1)});
  EXPECT_EQ(RunOrbwright(), 0);
  EXPECT_EQ(recorder->waits, 4);
}

TEST_F(AppTest, AFrameClearsDrawsTheHelpTextPresentsAndThenWaits) {
  StartUpOrFail();
  EXPECT_FALSE(RunFrame(app));
  const std::vector<DrawCall>& calls = recorder->calls;
  // Cls, the help text (9 calls), the view, then Flip and the wait.
  ASSERT_GT(calls.size(), 11u);
  EXPECT_EQ(calls[0].op, Op::Cls);
  EXPECT_EQ(calls[1].op, Op::SetImageFont);
  EXPECT_EQ(calls[1].font, nullptr) << "the built-in default font";
  EXPECT_EQ(calls[2].op, Op::SetScale);
  EXPECT_EQ(calls[2].x, 1.0f);
  EXPECT_EQ(calls[2].y, 1.0f);
  EXPECT_EQ(calls[3].op, Op::SetColor);
  const std::pair<float, const char*> lines[] = {{10.0f, "[space] changes viewmode"},
                                                 {25.0f, "[tab] autorotation"},
                                                 {40.0f, "[wasdqe] rotate"},
                                                 {55.0f, "[enter] generate new"},
                                                 {70.0f, "[F8] save"}};
  // The help lines sit at x 10 and 15 pixels apart from y 10, each drawn with the state set just
  // before: grey 230, full alpha, scale 1, alpha blending and the default font.
  for (std::size_t i = 0; i < 5; ++i) {
    const DrawCall& text = calls[4 + i];
    ASSERT_EQ(text.op, Op::DrawText);
    EXPECT_EQ(text.text, lines[i].second);
    EXPECT_EQ(text.x, 10.0f);
    EXPECT_EQ(text.y, lines[i].first);
    EXPECT_EQ(text.state.r, 230);
    EXPECT_EQ(text.state.g, 230);
    EXPECT_EQ(text.state.b, 230);
    EXPECT_EQ(text.state.alpha, 1.0f);
    EXPECT_EQ(text.state.scaleX, 1.0f);
    EXPECT_EQ(text.state.blend, ALPHABLEND);
    EXPECT_EQ(text.state.font, nullptr);
  }
  // Stops two short of the end, so only the final pair may be Flip and Wait.
  for (std::size_t i = 9; i + 2 < calls.size(); ++i) {
    EXPECT_NE(calls[i].op, Op::Flip) << "the view is drawn before the present";
    EXPECT_NE(calls[i].op, Op::Wait);
  }
  const DrawCall& flip = calls[calls.size() - 2];
  EXPECT_EQ(flip.op, Op::Flip);
  EXPECT_EQ(flip.r, 0) << "no wait for the vertical blank";
  EXPECT_EQ(calls.back().op, Op::Wait) << "the timer wait comes after the present";
}

TEST_F(AppTest, OneWaitPerFrameEvenAfterMissedTicks) {
  StartUpOrFail();
  // Five ticks queue up during a slow frame. Its wait still blocks for a new event (the next
  // tick) and then takes all six at once; the frame after waits for one new tick again.
  for (int i = 0; i < 5; ++i) recorder->pending.push_back(R::TickEvent(TimerId()));
  // The first wait takes the five queued ticks and the new one, so TicksAtLastWait reads 6; the
  // second frame needs one more tick, giving 7.
  EXPECT_FALSE(RunFrame(app));
  EXPECT_EQ(app.timer->TicksAtLastWait(), 6);
  EXPECT_FALSE(RunFrame(app));
  EXPECT_EQ(app.timer->TicksAtLastWait(), 7);
  EXPECT_EQ(recorder->waits, 2);
}

TEST_F(AppTest, SamplerOverwritesEveryElementOfKeyHitsEachFrame) {
  StartUpOrFail();
  // Junk values show which elements the sampler overwrites and which it leaves alone.
  std::fill(app.keyHits.begin(), app.keyHits.end(), 7);
  std::fill(app.mouseHits.begin(), app.mouseHits.end(), 5);
  std::fill(app.mouseButtons.begin(), app.mouseButtons.end(), 5);
  recorder->Press(KEY_A);
  recorder->Press(KEY_SPACE);
  // Button 2 (right) pressed at (30, 40): slot 2 gets one hit and is held, and the position
  // follows the event.
  recorder->pending.push_back({SystemEvent::Kind::MouseDown, 2, 30, 40});
  SampleInput(app);
  std::vector<int> expected(256, 0);
  expected[KEY_A] = 1;
  expected[KEY_SPACE] = 1;
  EXPECT_EQ(app.keyHits, expected);
  EXPECT_EQ(app.mouseHits, (std::vector<int>{5, 0, 1, 0})) << "element 0 is never written";
  EXPECT_EQ(app.mouseButtons, (std::vector<int>{5, 0, 1, 0}));
  EXPECT_EQ(app.mousePosX, 30);
  EXPECT_EQ(app.mousePosY, 40);
  // Only closeness is checked, with a second of slack, since the clock moves on between the two
  // readings.
  EXPECT_LE(std::abs(MilliSecs() - app.frameMillis), 1000);
  // The sampler took every count through KeyHit, so each reads 0 now.
  for (int code = 0; code < 256; ++code) EXPECT_EQ(KeyHit(code), 0) << "read and cleared";

  SampleInput(app);  // the keys are still held: no new press
  EXPECT_EQ(app.keyHits, std::vector<int>(256, 0));
  // A release before the next press makes it a new change from up to down, so it counts again.
  recorder->Release(KEY_A);
  recorder->Press(KEY_A);
  SampleInput(app);
  EXPECT_EQ(app.keyHits[KEY_A], 1) << "a new press after a release";
}

TEST_F(AppTest, AHeldKeyShowsInOneSampleOnly) {
  StartUpOrFail();
  recorder->Press(KEY_TAB);
  int samples = 0;
  for (int frame = 0; frame < 10; ++frame) {
    // X repeats a held key: more downs arrive while the program waits.
    recorder->ArriveWhileWaiting({R::KeyDownEvent(KEY_TAB), R::TickEvent(TimerId())});
    EXPECT_FALSE(RunFrame(app));
    samples += app.keyHits[KEY_TAB];
  }
  EXPECT_EQ(samples, 1);
}

struct ExitCase {
  const char* why;
  // These are handled by the sampler at the start of the frame.
  std::vector<SystemEvent> beforeFrame;  // queued before the frame starts: the sampler sees them
  // These are handled by the frame's wait, before the exit test runs.
  std::vector<SystemEvent> duringWait;   // arrive while the frame waits for the timer
  bool ends;
  int closeLeft;  // AppTerminate() after the frame: a request the exit test did not read
};

// Lets gtest print a case as its description text.
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.why; }

class ExitTest : public AppTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitTest, ReadsEscapeAfterTheSamplerAndTheCloseRequestOnlyWithoutEscape) {
  StartUpOrFail();
  const ExitCase& c = GetParam();
  for (const SystemEvent& e : c.beforeFrame) recorder->pending.push_back(e);
  std::vector<SystemEvent> arriving = c.duringWait;
  // The tick goes last, so the wait returns only after the case's own events have been handled in
  // order.
  arriving.push_back(R::TickEvent(TimerId()));
  recorder->ArriveWhileWaiting(arriving);
  EXPECT_EQ(RunFrame(app), c.ends) << c.why;
  EXPECT_EQ(AppTerminate(), c.closeLeft) << c.why;
}

// Escape counts only when it arrives after the sampler; a close request ends the frame whenever it
// arrives, but is left unread when Escape already ended it; a focus change wipes the earlier
// Escape hit.
INSTANTIATE_TEST_SUITE_P(
    Frames, ExitTest,
    ::testing::Values(
        ExitCase{"nothing happens", {}, {}, false, 0},
        ExitCase{"Escape during the wait ends the frame",
                 {}, {R::KeyDownEvent(KEY_ESCAPE)}, true, 0},
        ExitCase{"Escape before the sampler goes into keyHits and does not end it",
                 {R::KeyDownEvent(KEY_ESCAPE)}, {}, false, 0},
        ExitCase{"close request before the frame ends it at this frame's exit test",
                 {R::CloseEvent()}, {}, true, 0},
        ExitCase{"close request during the wait ends it", {}, {R::CloseEvent()}, true, 0},
        ExitCase{"Escape and close in one frame end it once; the request is left unread",
                 {R::CloseEvent()}, {R::KeyDownEvent(KEY_ESCAPE)}, true, 1},
        ExitCase{"a focus change during the wait drops the Escape press before it",
                 {}, {R::KeyDownEvent(KEY_ESCAPE), R::FocusEvent()}, false, 0}),
    fixtures::NamedByPrintTo());

TEST_F(AppTest, EscapeBeforeTheSamplerIsLostButALaterPressEnds) {
  StartUpOrFail();
  // The press is taken by the sampler into keyHits, so this frame's exit test never sees it.
  recorder->Press(KEY_ESCAPE);
  EXPECT_FALSE(RunFrame(app));
  EXPECT_EQ(app.keyHits[KEY_ESCAPE], 1) << "the press went into keyHits, which nothing reads";
  recorder->ArriveWhileWaiting({R::KeyDownEvent(KEY_ESCAPE), R::TickEvent(TimerId())});
  // The repeated down comes while Escape is still held, so it makes no new hit.
  EXPECT_FALSE(RunFrame(app)) << "Escape still held is no new press";
  recorder->ArriveWhileWaiting(
      {R::KeyUpEvent(KEY_ESCAPE), R::KeyDownEvent(KEY_ESCAPE), R::TickEvent(TimerId())});
  // The release, then a new down, makes a fresh press that the exit test reads.
  EXPECT_TRUE(RunFrame(app));
}

TEST_F(AppTest, CloseRequestAfterTheExitTestEndsTheNextFrame) {
  StartUpOrFail();
  EXPECT_FALSE(RunFrame(app));
  // Queued after the first frame's exit test read nothing, so the second frame's exit test reads
  // it and ends.
  recorder->pending.push_back(R::CloseEvent());  // registered after the exit test
  EXPECT_TRUE(RunFrame(app));
}

}  // namespace
}  // namespace orbwright
