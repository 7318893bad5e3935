// TTimer: the whole-millisecond period, starting and stopping through the back end, and Wait's
// pacing with injected events: at least one new event, then every counted tick at once.
#include "platform/window/timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/window/graphics.h"
#include "platform/window/input.h"
#include "platform/testing/recording_backend.h"
#include "support/case_names.h"

namespace {

using R = RecordingBackend;

const SystemEvent kOther{};

struct PeriodCase {
  double hertz;
  int period;  // ms; 0: no timer
};

void PrintTo(const PeriodCase& c, std::ostream* os) { *os << c.hertz << " Hz"; }

class TimerPeriod : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(TimerPeriod, IsThousandOverHertzTruncated) {
  ScopedRecorder recorder;
  auto timer = TTimer::Create(GetParam().hertz);
  if (GetParam().period == 0) {
    EXPECT_EQ(timer, nullptr);
    EXPECT_TRUE(recorder->timerPeriods.empty()) << "nothing was started";
    auto refused = TTimer::CreateResult(GetParam().hertz);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ErrorKind::Unsupported);
    EXPECT_NE(refused.error().message.find("no period of whole milliseconds"), std::string::npos)
        << refused.error().message;
    return;
  }
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->PeriodMillis(), GetParam().period);
  EXPECT_EQ(recorder->timerPeriods, std::vector<int>{GetParam().period});
}

INSTANTIATE_TEST_SUITE_P(Hertz, TimerPeriod,
                         ::testing::Values(PeriodCase{59.0, 16},   // 16.95 truncated, not 17
                                           PeriodCase{60.0, 16}, PeriodCase{50.0, 20},
                                           PeriodCase{30.0, 33}, PeriodCase{1.0, 1000},
                                           PeriodCase{1000.0, 1},
                                           PeriodCase{1001.0, 0},  // under a millisecond
                                           PeriodCase{0.0, 0}, PeriodCase{-59.0, 0}),
                         fixtures::NamedByPrintTo());

TEST(Timer, CannotStartWithoutAWindowOrWhenRefused) {
  SetGraphicsBackend(nullptr);
  EXPECT_EQ(TTimer::Create(59.0), nullptr);
  auto noWindow = TTimer::CreateResult(59.0);
  ASSERT_FALSE(noWindow);
  EXPECT_EQ(noWindow.error().kind, ErrorKind::Unavailable);
  EXPECT_EQ(noWindow.error().message, "no window to run a timer for");

  ScopedRecorder recorder;
  recorder->refuseTimers = true;
  EXPECT_EQ(TTimer::Create(59.0), nullptr);
  auto refused = TTimer::CreateResult(59.0);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, ErrorKind::Unavailable);
  EXPECT_EQ(refused.error().message, "the recorder refuses timers") << "the back end's reason";
}

TEST(Timer, StopsItsSystemTimerWhenDestroyed) {
  ScopedRecorder recorder;
  auto timer = TTimer::Create(59.0);
  ASSERT_EQ(recorder->runningTimers.size(), 1u);
  timer.reset();
  EXPECT_TRUE(recorder->runningTimers.empty());
}

TEST(Timer, ANewWindowsTimerKeepsTickingWhenTheOldWindowsTimerIsDropped) {
  ScopedRecorder cleanup;  // leaves no factory and an empty input state afterwards
  // Each window is a new back end, and each back end numbers its timers from 1.
  std::shared_ptr<RecordingBackend> window;
  SetBackendFactory([&window](const WindowRequest&) -> Result<std::shared_ptr<GraphicsBackend>> {
    window = std::make_shared<RecordingBackend>();
    return std::shared_ptr<GraphicsBackend>(window);
  });
  ASSERT_NE(Graphics(320, 200), nullptr);
  auto oldTimer = TTimer::Create(59.0);
  ASSERT_NE(oldTimer, nullptr);
  ASSERT_NE(Graphics(320, 200), nullptr);  // closes the first window
  auto newTimer = TTimer::Create(59.0);
  ASSERT_NE(newTimer, nullptr);
  const int id = window->runningTimers.at(0);
  ASSERT_EQ(id, 1) << "the same id as the old window's timer";

  window->pending = {R::TickEvent(id)};
  KeyDown(KEY_A);
  EXPECT_EQ(newTimer->Ticks(), 1);
  EXPECT_EQ(oldTimer->Ticks(), 0) << "the old window's timer takes no tick of the new window";

  oldTimer.reset();
  window->pending = {R::TickEvent(id)};
  KeyDown(KEY_A);
  // Checked before waiting: a lost tick would leave Wait blocked for good.
  ASSERT_EQ(newTimer->Ticks(), 2) << "dropping the old timer left the new one counting";
  window->ArriveWhileWaiting({R::TickEvent(id)});
  EXPECT_EQ(newTimer->Wait(), 3);
}

class TimerWait : public ::testing::Test {
 protected:
  void SetUp() override {
    timer = TTimer::Create(59.0);
    ASSERT_NE(timer, nullptr);
    id = recorder->runningTimers.at(0);
  }
  ScopedRecorder recorder;
  std::shared_ptr<TTimer> timer;
  int id = 0;
};

TEST_F(TimerWait, WaitsForANewEventEvenWhenTicksAreCountedAlready) {
  recorder->pending = {R::TickEvent(id), R::TickEvent(id), R::TickEvent(id)};
  KeyDown(KEY_A);  // any input call counts the queued ticks
  ASSERT_EQ(timer->Ticks(), 3);
  recorder->ArriveWhileWaiting({kOther});
  EXPECT_EQ(timer->Wait(), 3) << "all ticks since the previous wait, at once";
  EXPECT_EQ(recorder->waits, 1) << "it blocked once for a new event";
  EXPECT_TRUE(recorder->arrivals.empty());
}

TEST_F(TimerWait, KeepsWaitingThroughOtherEventsUntilATick) {
  recorder->ArriveWhileWaiting({R::KeyDownEvent(KEY_A)});
  recorder->ArriveWhileWaiting({kOther});
  recorder->ArriveWhileWaiting({R::TickEvent(id + 1)});  // another timer's tick
  recorder->ArriveWhileWaiting({R::TickEvent(id)});
  EXPECT_EQ(timer->Wait(), 1);
  EXPECT_EQ(recorder->waits, 4);
  EXPECT_EQ(KeyHit(KEY_A), 1) << "events met while waiting reach the input layer";
}

TEST_F(TimerWait, ASlowFrameIsNeverFollowedByABurst) {
  // Three ticks arrive while the program is busy; one Wait takes them all, and the next Wait
  // blocks again for a new tick instead of returning once per missed tick.
  recorder->pending = {R::TickEvent(id), R::TickEvent(id), R::TickEvent(id)};
  KeyDown(KEY_A);
  recorder->ArriveWhileWaiting({kOther});
  EXPECT_EQ(timer->Wait(), 3);
  int waitsBefore = recorder->waits;
  EXPECT_EQ(timer->Wait(), 1) << "the next wait takes the next simulated tick";
  EXPECT_EQ(recorder->waits, waitsBefore + 1);
  EXPECT_EQ(timer->TicksAtLastWait(), timer->Ticks());
}

TEST_F(TimerWait, TicksArrivingWithOtherEventsAreTakenTogether) {
  recorder->ArriveWhileWaiting({kOther, R::TickEvent(id), R::TickEvent(id)});
  EXPECT_EQ(timer->Wait(), 2) << "the wait handles every pending event after the first";
  EXPECT_EQ(recorder->waits, 1);
}

TEST_F(TimerWait, FailsInsteadOfSpinningWhenNoEventCanCome) {
  recorder->runningTimers.clear();  // nothing queued and no timer: no event can ever arrive
  Result<int> waited = timer->WaitResult();
  ASSERT_FALSE(waited);
  EXPECT_EQ(waited.error().kind, ErrorKind::Unavailable);
  EXPECT_EQ(waited.error().message,
            "waiting for events failed: the recorder has no event queued and no timer running");
  EXPECT_THROW(timer->Wait(), std::runtime_error) << "the short form cannot return: it throws";
  EXPECT_EQ(recorder->waits, 2);
}

TEST(MilliSecs, FollowsASteadyClock) {
  int first = MilliSecs();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  int elapsed = MilliSecs() - first;
  EXPECT_GE(elapsed, 30);
  EXPECT_LT(elapsed, 30000);
}

}  // namespace
