// WriteLegend: translucent values first on this thread, then the opaque table in parts of 16
// pages, formatted by worker threads into a small ring of parts and written out in order by
// this thread. At most a ring's worth of formatted text is held at a time.
#include "pictoscribe/legend.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pictoscribe/colour.h"
#include "pictoscribe/data_file.h"
#include "platform/console.h"
#include "platform/stream.h"

namespace {

constexpr std::uint32_t kPagesPerPart = 16;
constexpr std::uint32_t kParts = TColorMap::kOpaquePages / kPagesPerPart;
constexpr unsigned kMostWorkers = 4;

// The lines of one part: for the console, and with a leading TAB for the file.
struct Part {
  std::string console;
  std::string file;
  bool ready = false;
};

void AppendEntry(Part& part, std::uint32_t argb, std::uint64_t count) {
  std::size_t at = part.console.size();
  AppendLegendText(part.console, argb, count);
  part.file += '\t';
  part.file.append(part.console, at);
  part.file += "\r\n";
  part.console += "\r\n";
}

void WriteOut(Part& part, TStream& fileout) {
  PrintLines(part.console);
  fileout.Write(part.file);
  part.console.clear();
  part.file.clear();
}

class OpaqueLister {
 public:
  OpaqueLister(const TColorMap& registry, const TColorMap& tally, TStream& fileout)
      : registry_(registry), tally_(tally), fileout_(fileout) {
    unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    workers_ = std::min(kMostWorkers, cores - 1);
    ring_.resize(2 * workers_);
  }

  void Run() {
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < workers_; ++i) threads.emplace_back([this] { Format(); });
    try {
      WriteInOrder();
    } catch (...) {
      Stop(std::current_exception());
    }
    for (std::thread& t : threads) t.join();
    if (error_) std::rethrow_exception(error_);
  }

 private:
  void Format() {
    try {
      for (;;) {
        std::uint32_t index;
        {
          std::unique_lock lock(mutex_);
          changed_.wait(lock, [&] { return stop_ || next_ >= kParts || next_ < written_ + ring_.size(); });
          if (stop_ || next_ >= kParts) return;
          index = next_++;
        }
        Part& part = ring_[index % ring_.size()];
        TColorMap::ForEachOpaqueSum(registry_, tally_, index * kPagesPerPart,
                                    (index + 1) * kPagesPerPart,
                                    [&](std::uint32_t argb, std::uint64_t count) {
                                      AppendEntry(part, argb, count);
                                    });
        {
          std::lock_guard lock(mutex_);
          part.ready = true;
        }
        changed_.notify_all();
      }
    } catch (...) {
      Stop(std::current_exception());
    }
  }

  void WriteInOrder() {
    for (std::uint32_t index = 0; index < kParts; ++index) {
      Part& part = ring_[index % ring_.size()];
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stop_ || part.ready; });
        if (stop_) return;
      }
      WriteOut(part, fileout_);
      {
        std::lock_guard lock(mutex_);
        part.ready = false;
        written_ = index + 1;
      }
      changed_.notify_all();
    }
  }

  void Stop(std::exception_ptr error) {
    {
      std::lock_guard lock(mutex_);
      if (!error_) error_ = error;
      stop_ = true;
    }
    changed_.notify_all();
  }

  const TColorMap& registry_;
  const TColorMap& tally_;
  TStream& fileout_;
  unsigned workers_ = 1;
  std::vector<Part> ring_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint32_t next_ = 0;     // the next part to format
  std::uint32_t written_ = 0;  // parts written out so far
  bool stop_ = false;
  std::exception_ptr error_;
};

}  // namespace

void WriteLegend(const TColorMap& registry, const TColorMap& tally, TStream& fileout) {
  ConsoleBatch batch;
  Part translucent;
  TColorMap::ForEachTranslucentSum(registry, tally, [&](std::uint32_t argb, std::uint64_t count) {
    AppendEntry(translucent, argb, count);
    if (translucent.file.size() >= (1u << 16)) WriteOut(translucent, fileout);
  });
  WriteOut(translucent, fileout);
  OpaqueLister(registry, tally, fileout).Run();
}
