// DecodeInBlocks: a ring of row blocks filled in sequence by the decoding thread; each handler
// follows the sequence at its own pace, and a block is refilled once every handler is past it.
#include "pictoscribe/row_pipeline.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Six blocks of 64 Ki four-byte pixels keep at most about 1.5 MiB of rows in flight, unless one
// row is wider than a block.
constexpr int kBlockPixels = 1 << 16;  // 256 KiB a block
constexpr int kBlocks = 6;

class Pipeline {
 public:
  Pipeline(PixmapReader& reader, const std::vector<RowHandler>& handlers)
      : reader_(reader), handlers_(handlers), done_(handlers.size(), 0) {
    width_ = reader.Width();
    // As many whole rows as fit in kBlockPixels, at least one and at most the height: a width of
    // 1000 gives 65 rows, so a 131-row image makes total_ = 3 blocks, the last of them one row
    // (RowsOf).
    block_rows_ = std::clamp(kBlockPixels / std::max(width_, 1), 1, std::max(reader.Height(), 1));
    total_ = (reader.Height() + block_rows_ - 1) / block_rows_;
    std::size_t size = static_cast<std::size_t>(block_rows_) * static_cast<std::size_t>(width_);
    // Left uninitialised, since ReadRows fills each block before any handler is given it.
    for (auto& block : blocks_) block = std::make_unique_for_overwrite<std::uint32_t[]>(size);
  }

  bool Run() {
    std::vector<std::thread> threads;
    threads.emplace_back([this] { Decode(); });
    // Handler 0 runs below on the calling thread; a handler's exception outranks a decoding
    // failure.
    for (std::size_t k = 1; k < handlers_.size(); ++k) threads.emplace_back([this, k] { Follow(k); });
    Follow(0);
    for (std::thread& t : threads) t.join();
    if (error_) std::rethrow_exception(error_);
    return !failed_;
  }

 private:
  int RowsOf(int sequence) const {
    return std::min(block_rows_, reader_.Height() - sequence * block_rows_);
  }

  void Decode() {
    for (int s = 0; s < total_; ++s) {
      {
        std::unique_lock lock(mutex_);
        // Block s reuses the buffer of block s - kBlocks, so the decoder waits for the slowest
        // handler to finish with it: once every handler is done with 2 blocks, blocks up to 7 may
        // be decoded.
        changed_.wait(lock, [&] {
          return stop_ || s - *std::min_element(done_.begin(), done_.end()) < kBlocks;
        });
        if (stop_) return;
      }
      // Read outside the lock, so the handlers keep working on earlier blocks meanwhile.
      bool ok = reader_.ReadRows(blocks_[s % kBlocks].get(), RowsOf(s)).ok();
      {
        std::lock_guard lock(mutex_);
        if (ok) {
          ++produced_;
        } else {
          // A failed read also stops the handlers; failed_ makes Run return false.
          failed_ = true;
          stop_ = true;
        }
      }
      changed_.notify_all();
      if (!ok) return;
    }
  }

  void Follow(std::size_t k) {
    try {
      for (int s = 0; s < total_; ++s) {
        {
          std::unique_lock lock(mutex_);
          // On stop a handler leaves, even with blocks it has not handled.
          changed_.wait(lock, [&] { return stop_ || s < produced_; });
          if (stop_) return;
        }
        handlers_[k](blocks_[s % kBlocks].get(), RowsOf(s));
        {
          std::lock_guard lock(mutex_);
          // Once every handler is past block s, its buffer is free to the decoder.
          done_[k] = s + 1;
        }
        changed_.notify_all();
      }
    } catch (...) {
      {
        std::lock_guard lock(mutex_);
        // Only the first exception is kept; stop_ ends the decoder and every other handler.
        if (!error_) error_ = std::current_exception();
        stop_ = true;
      }
      changed_.notify_all();
    }
  }

  PixmapReader& reader_;
  const std::vector<RowHandler>& handlers_;
  int width_ = 0;
  int block_rows_ = 1;
  int total_ = 0;
  std::unique_ptr<std::uint32_t[]> blocks_[kBlocks];

  std::mutex mutex_;
  std::condition_variable changed_;
  int produced_ = 0;       // blocks decoded so far
  std::vector<int> done_;  // blocks each handler is through with
  bool failed_ = false;    // decoding stopped on an error
  bool stop_ = false;      // nothing more is to be done
  std::exception_ptr error_;
};

}  // namespace

bool DecodeInBlocks(PixmapReader& reader, const std::vector<RowHandler>& handlers) {
  Pipeline pipeline(reader, handlers);
  return pipeline.Run();
}
