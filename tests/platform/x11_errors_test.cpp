// The X error filter of the SDL back end: a BadWindow answer to an event sent to a window that
// is gone passes quietly; every other X error reaches the handler that was in place before.
#include "platform/backends/sdl/sdl_x11_errors.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <vector>

#include "support/case_names.h"

namespace {

std::vector<unsigned char> handedOn;  // error codes that reached the earlier handler

int RecordError(Display*, XErrorEvent* error) {
  handedOn.push_back(error->error_code);
  return 0;
}

struct ErrorCase {
  const char* why;
  unsigned char errorCode;
  unsigned char requestCode;
  bool handedOn;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.why; }

class X11ErrorFilter : public ::testing::TestWithParam<ErrorCase> {
 protected:
  void SetUp() override {
    handedOn.clear();
    original_ = XSetErrorHandler(RecordError);
    IgnoreEventsSentToGoneWindows();
    IgnoreEventsSentToGoneWindows();  // as for a second window: still one filter, not a loop
    filter_ = XSetErrorHandler(original_);
  }
  void TearDown() override { XSetErrorHandler(original_); }

  XErrorHandler original_ = nullptr;
  XErrorHandler filter_ = nullptr;
};

TEST_P(X11ErrorFilter, PassesOnlyEventsSentToGoneWindows) {
  const ErrorCase& c = GetParam();
  ASSERT_NE(filter_, RecordError) << "the filter was put in place";
  XErrorEvent error{};
  error.error_code = c.errorCode;
  error.request_code = c.requestCode;
  filter_(nullptr, &error);
  EXPECT_EQ(handedOn, c.handedOn ? std::vector<unsigned char>{c.errorCode}
                                 : std::vector<unsigned char>{});
}

INSTANTIATE_TEST_SUITE_P(
    Errors, X11ErrorFilter,
    ::testing::Values(
        ErrorCase{"a wake-up for a destroyed window", BadWindow, X_SendEvent, false},
        ErrorCase{"a bad window in another request", BadWindow, X_ConfigureWindow, true},
        ErrorCase{"another error of a sent event", BadValue, X_SendEvent, true},
        ErrorCase{"an unrelated error", BadAccess, X_GrabKey, true}),
    fixtures::NamedByPrintTo());

}  // namespace
