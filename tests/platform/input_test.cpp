// Polled input fed by injected events: press counting, held states, focus, the close request
// and the mouse.
#include "platform/window/input.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/window/graphics.h"
#include "platform/window/events.h"
#include "platform/testing/recording_backend.h"
#include "support/case_names.h"

namespace {

using Kind = SystemEvent::Kind;
using R = RecordingBackend;

// One case: events queued on the recorder before any input call, then the KeyHit and KeyDown
// results expected for KEY_A once they are handled.
struct HitCase {
  const char* why;
  std::vector<SystemEvent> events;
  int hits;  // KeyHit(KEY_A) after the events
  int held;  // KeyDown(KEY_A) after that
};

// Prints only the description, so a failure names its case instead of dumping the event list.
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.why; }

// The recorder is a fixture member, so it exists before the test body pushes the case's events
// into its pending queue.
class InputTest : public ::testing::TestWithParam<HitCase> {
 protected:
  ScopedRecorder recorder;
};

// The events are only queued, and the first KeyHit handles them. The last KeyHit must give 0
// whatever hits was, because reading the count clears it. For example, press, release, press makes
// two up-to-down changes, giving 2, and ends down, so KeyDown gives 1.
TEST_P(InputTest, CountsOnlyTheChangeFromUpToDown) {
  for (const SystemEvent& e : GetParam().events) recorder->pending.push_back(e);
  EXPECT_EQ(KeyHit(KEY_A), GetParam().hits) << GetParam().why;
  EXPECT_EQ(KeyDown(KEY_A), GetParam().held) << GetParam().why;
  EXPECT_EQ(KeyHit(KEY_A), 0) << "reading clears the count: " << GetParam().why;
}

// Repeated downs while held count once, and a lone release counts nothing. A focus event clears
// both the count and the held state, so a later down counts again without any release between.
INSTANTIATE_TEST_SUITE_P(
    Presses, InputTest,
    ::testing::Values(
        HitCase{"nothing happened", {}, 0, 0},
        HitCase{"one press, still held", {R::KeyDownEvent(KEY_A)}, 1, 1},
        HitCase{"auto-repeat sends more downs while held: still one press",
                {R::KeyDownEvent(KEY_A), R::KeyDownEvent(KEY_A), R::KeyDownEvent(KEY_A)}, 1, 1},
        HitCase{"press, release, press: two presses",
                {R::KeyDownEvent(KEY_A), R::KeyUpEvent(KEY_A), R::KeyDownEvent(KEY_A)}, 2, 1},
        HitCase{"a release alone is no press", {R::KeyUpEvent(KEY_A)}, 0, 0},
        HitCase{"another key's press counts for that key only", {R::KeyDownEvent(KEY_B)}, 0, 0},
        HitCase{"focus change clears the count and the held state",
                {R::KeyDownEvent(KEY_A), R::FocusEvent()}, 0, 0},
        HitCase{"a press after a focus change counts, though no release came",
                {R::KeyDownEvent(KEY_A), R::FocusEvent(), R::KeyDownEvent(KEY_A)}, 1, 1}),
    fixtures::NamedByPrintTo());

// Press queues an event for KEY_ESCAPE. KeyDown on a different key still empties the queue, and
// the escape press stays counted for the later KeyHit.
TEST(Input, EveryCallHandlesThePendingEventsFirst) {
  ScopedRecorder recorder;
  recorder->Press(KEY_ESCAPE);
  EXPECT_EQ(KeyDown(KEY_SPACE), 0);
  EXPECT_TRUE(recorder->pending.empty()) << "KeyDown of another key took the queued press";
  EXPECT_EQ(KeyHit(KEY_ESCAPE), 1);
}

// Presses of 300 and -1 are dropped rather than stored in some in-range slot: afterwards every
// code from 0 to 255 reads 0.
TEST(Input, CodesOutsideTheTableAreNeverCounted) {
  ScopedRecorder recorder;
  recorder->Press(300);
  recorder->Press(-1);
  EXPECT_EQ(KeyHit(-1), 0);
  EXPECT_EQ(KeyHit(256), 0);
  EXPECT_EQ(KeyDown(300), 0);
  for (int code = 0; code < 256; ++code) EXPECT_EQ(KeyHit(code), 0) << code;
}

// Reading all 256 hit counts handles the queue before AppTerminate is asked.
TEST(Input, CloseRequestIsKeptUntilAppTerminateReadsIt) {
  ScopedRecorder recorder;
  recorder->pending.push_back(R::CloseEvent());
  recorder->pending.push_back(R::FocusEvent());  // clears keys and buttons, not the request
  for (int code = 0; code < 256; ++code) KeyHit(code);
  EXPECT_EQ(AppTerminate(), 1);
  EXPECT_EQ(AppTerminate(), 0) << "reading clears the request";
  recorder->pending.push_back(R::CloseEvent());
  recorder->pending.push_back(R::CloseEvent());
  EXPECT_EQ(AppTerminate(), 1) << "two requests before a read are one";
  EXPECT_EQ(AppTerminate(), 0);
}

// MouseX and MouseY follow the last event's position, (42, 52), which comes from a down event.
// Button 1 pressed twice without release counts once. Button 3 pressed and released counts once
// but is not held. Buttons 0 and 9 count nothing.
TEST(Input, MouseButtonsCountLikeKeysAndMovesSetThePosition) {
  ScopedRecorder recorder;
  recorder->pending.push_back({Kind::MouseMove, 0, 40, 50});
  recorder->pending.push_back({Kind::MouseDown, 1, 41, 51});
  recorder->pending.push_back({Kind::MouseDown, 1, 41, 51});
  recorder->pending.push_back({Kind::MouseDown, 3, 42, 52});
  recorder->pending.push_back({Kind::MouseUp, 3, 42, 52});
  recorder->pending.push_back({Kind::MouseDown, 9, 42, 52});
  EXPECT_EQ(MouseX(), 42);
  EXPECT_EQ(MouseY(), 52);
  EXPECT_EQ(MouseHit(1), 1);
  EXPECT_EQ(MouseDown(1), 1);
  EXPECT_EQ(MouseHit(3), 1);
  EXPECT_EQ(MouseDown(3), 0);
  EXPECT_EQ(MouseHit(2), 0);
  EXPECT_EQ(MouseHit(0), 0) << "button 0 does not exist";
  EXPECT_EQ(MouseHit(9), 0);
  EXPECT_EQ(MouseHit(1), 0) << "reading clears the count";
  recorder->pending.push_back(R::FocusEvent());
  EXPECT_EQ(MouseDown(1), 0) << "focus change clears held buttons";
}

// With a null back end and reset state there is no event source, and every call gives 0.
TEST(Input, WithoutAWindowEveryCallAnswersNothing) {
  SetGraphicsBackend(nullptr);
  ResetInputState();
  EXPECT_EQ(KeyHit(KEY_ESCAPE), 0);
  EXPECT_EQ(KeyDown(KEY_ESCAPE), 0);
  EXPECT_EQ(AppTerminate(), 0);
  EXPECT_EQ(MouseHit(1), 0);
}

}  // namespace
