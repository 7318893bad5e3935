// A bystander thread for the frame-loop benchmark: it only sleeps a millisecond at a time and
// notes every wake-up that came late. When it was held up during a long frame gap, the machine
// gave no processor to anyone at that time, and the gap says nothing about the frame loop.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

class StallWatch {
 public:
  using Clock = std::chrono::steady_clock;

  StallWatch();
  ~StallWatch();
  StallWatch(const StallWatch&) = delete;
  StallWatch& operator=(const StallWatch&) = delete;

  // Milliseconds the bystander lost to late wake-ups within [from, to].
  double HeldMillis(Clock::time_point from, Clock::time_point to) const;

 private:
  struct Hold {
    Clock::time_point from;
    Clock::time_point to;
  };
  void Run();

  mutable std::mutex mutex_;
  std::vector<Hold> holds_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};
