// The stamp in the names of the files both programs write, from given texts and from the clock.
#include "platform/core/datetime.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

TEST(FileNameStamp, JoinsDateAndTimeWithDashes) {
  struct Case {
    const char* date;
    const char* time;
    const char* stamp;
  } const cases[] = {
      {"05 Jun 2016", "09:03:07", "05-Jun-2016-09-03-07"},
      {"01 Jan 2017", "00:00:00", "01-Jan-2017-00-00-00"},
      {"31 Dec 2016", "23:59:59", "31-Dec-2016-23-59-59"},
  };
  for (const auto& c : cases) EXPECT_EQ(FileNameStamp(c.date, c.time), c.stamp);
}

TEST(FileNameStamp, OfTheClockIsDayMonthYearAndTimeJoinedByDashes) {
  std::string stamp = FileNameStamp();
  EXPECT_EQ(stamp.size(), 20u);
  EXPECT_TRUE(std::regex_match(
      stamp, std::regex(R"(\d\d-(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)-\d{4}-\d\d-\d\d-\d\d)")))
      << stamp;
}

}  // namespace
