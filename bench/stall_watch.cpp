// StallWatch: the sleeping bystander thread and the time it lost.
#include "stall_watch.h"

#include <algorithm>

namespace {

constexpr auto kNap = std::chrono::milliseconds(1);
// Wake-ups later than this are held up; shorter delays are the system's usual timer slack.
constexpr auto kLate = std::chrono::milliseconds(4);

}  // namespace

StallWatch::StallWatch() : thread_([this] { Run(); }) {}

StallWatch::~StallWatch() {
  stop_ = true;
  thread_.join();
}

void StallWatch::Run() {
  while (!stop_) {
    Clock::time_point asleep = Clock::now();
    std::this_thread::sleep_for(kNap);
    Clock::time_point awake = Clock::now();
    if (awake - asleep - kNap > kLate) {
      std::lock_guard<std::mutex> lock(mutex_);
      holds_.push_back(Hold{asleep + kNap, awake});
    }
  }
}

double StallWatch::HeldMillis(Clock::time_point from, Clock::time_point to) const {
  std::lock_guard<std::mutex> lock(mutex_);
  Clock::duration held{};
  for (const Hold& hold : holds_) {
    Clock::time_point start = std::max(hold.from, from);
    Clock::time_point end = std::min(hold.to, to);
    if (end > start) held += end - start;
  }
  return std::chrono::duration<double, std::milli>(held).count();
}
