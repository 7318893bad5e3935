// CurrentDate and CurrentTime, each from its own reading of the local clock, and FileNameStamp.
#include "platform/core/datetime.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// Each call reads the clock once, and localtime_r fills this local struct rather than a shared
// one.
std::tm LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

}  // namespace

std::string CurrentDate() {
  static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm t = LocalNow();
  char buffer[32];
  // tm_mon counts from 0, so June (5) gives "Jun"; for example, day 5, month 5 and year 116 give
  // "05 Jun 2016".
  std::snprintf(buffer, sizeof buffer, "%02d %s %04d", t.tm_mday, months[t.tm_mon % 12],
                t.tm_year + 1900);
  return buffer;
}

std::string CurrentTime() {
  std::tm t = LocalNow();
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
  return buffer;
}

// For example, "05 Jun 2016" and "09:03:07" join as "05 Jun 2016-09:03:07" and become
// "05-Jun-2016-09-03-07".
std::string FileNameStamp(std::string_view date, std::string_view time) {
  std::string stamp = std::string(date) + "-" + std::string(time);
  std::replace(stamp.begin(), stamp.end(), ':', '-');
  std::replace(stamp.begin(), stamp.end(), ' ', '-');
  return stamp;
}

std::string FileNameStamp() {
  // Reading the time into its own variable first fixes the order, since the order in which
  // function arguments are evaluated is unspecified.
  const std::string time = CurrentTime();
  return FileNameStamp(CurrentDate(), time);
}
