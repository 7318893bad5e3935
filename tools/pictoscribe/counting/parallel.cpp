// RunInParallel on plain std::threads, started and joined on every call.
#include "pictoscribe/counting/parallel.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include <sched.h>

namespace pictoscribe {

int WorkerCount() {
  // The cores this process may run on (taskset, a container's share), not every core there is.
  cpu_set_t cores;
  unsigned count = sched_getaffinity(0, sizeof cores, &cores) == 0 ? static_cast<unsigned>(CPU_COUNT(&cores))
                                                                  : std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(count, 1u, 8u));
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

}  // namespace pictoscribe
