// RunInParallel on plain std::threads, started and joined on every call.
#include "pictoscribe/parallel.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

int WorkerCount() {
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

void RunInParallel(int parts, const std::function<void(int part)>& work) {
  std::mutex mutex;
  std::exception_ptr error;
  auto run = [&](int part) {
    try {
      work(part);
    } catch (...) {
      std::lock_guard lock(mutex);
      if (!error) error = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  try {
    for (int part = 1; part < parts; ++part) threads.emplace_back(run, part);
  } catch (...) {
    // A thread that cannot start: its part runs here instead.
    for (int part = static_cast<int>(threads.size()) + 1; part < parts; ++part) run(part);
  }
  run(0);
  for (std::thread& t : threads) t.join();
  if (error) std::rethrow_exception(error);
}
