// Work shared out over a few threads, for large images only: a small image is handled on the
// calling thread alone, without starting any thread.
#pragma once

#include <cstddef>
#include <functional>

namespace pictoscribe {

// How many parts large work is split into: the cores this process may run on, at most 8. Sorting
// and counting are bound by memory, and every core adds to how much of it is in flight;
// bench/pictoscribe_run_bench.cpp measures the photo workloads that show it.
int WorkerCount();

// Runs work(part) for every part in [0, parts): part 0 on the calling thread, each other on a
// thread of its own; returns when all are done. An exception from any part is thrown again here.
void RunInParallel(int parts, const std::function<void(int part)>& work);

// The start of part `part` of `parts` near-equal parts of [0, n).
inline std::size_t PartStart(std::size_t n, int part, int parts) {
  return n / static_cast<std::size_t>(parts) * static_cast<std::size_t>(part) +
         n % static_cast<std::size_t>(parts) * static_cast<std::size_t>(part) / static_cast<std::size_t>(parts);
}

}  // namespace pictoscribe
