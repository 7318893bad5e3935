// DecodeInBlocks: one decoding thread, a ring of row blocks, the caller's thread consuming.
#include "pictoscribe/row_pipeline.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kBlockPixels = 1 << 16;  // 256 KiB a block
constexpr int kBlocks = 4;

struct Block {
  std::unique_ptr<std::uint32_t[]> pixels;
  int rows = 0;
};

}  // namespace

bool DecodeInBlocks(PixmapReader& reader, const RowHandler& handle) {
  const int width = reader.Width();
  const int height = reader.Height();
  const int block_rows = std::clamp(kBlockPixels / std::max(width, 1), 1, std::max(height, 1));
  const std::size_t block_size = static_cast<std::size_t>(block_rows) * static_cast<std::size_t>(width);

  if (block_rows >= height) {  // one block: no second thread needed
    auto pixels = std::make_unique_for_overwrite<std::uint32_t[]>(block_size);
    if (!reader.ReadRows(pixels.get(), height)) return false;
    handle(pixels.get(), height);
    return true;
  }

  std::vector<Block> blocks(kBlocks);
  std::deque<int> empty;
  for (int i = 0; i < kBlocks; ++i) {
    blocks[static_cast<std::size_t>(i)].pixels = std::make_unique_for_overwrite<std::uint32_t[]>(block_size);
    empty.push_back(i);
  }
  std::deque<int> full;
  std::mutex mutex;
  std::condition_variable changed;
  bool finished = false;  // every row decoded
  bool failed = false;    // decoding stopped on an error
  bool abandon = false;   // the consumer wants no more rows

  std::thread decoder([&] {
    for (int row = 0; row < height;) {
      int index;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return !empty.empty() || abandon; });
        if (abandon) return;
        index = empty.front();
        empty.pop_front();
      }
      Block& block = blocks[static_cast<std::size_t>(index)];
      block.rows = std::min(block_rows, height - row);
      bool ok = reader.ReadRows(block.pixels.get(), block.rows);
      {
        std::lock_guard lock(mutex);
        if (ok) {
          full.push_back(index);
        } else {
          failed = true;
        }
      }
      changed.notify_all();
      if (!ok) return;
      row += block.rows;
    }
    {
      std::lock_guard lock(mutex);
      finished = true;
    }
    changed.notify_all();
  });

  auto stop_decoder = [&] {
    {
      std::lock_guard lock(mutex);
      abandon = true;
    }
    changed.notify_all();
    decoder.join();
  };
  try {
    for (;;) {
      int index;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return !full.empty() || finished || failed; });
        if (failed || full.empty()) break;
        index = full.front();
        full.pop_front();
      }
      const Block& block = blocks[static_cast<std::size_t>(index)];
      handle(block.pixels.get(), block.rows);
      {
        std::lock_guard lock(mutex);
        empty.push_back(index);
      }
      changed.notify_all();
    }
  } catch (...) {
    stop_decoder();
    throw;
  }
  stop_decoder();
  return !failed;
}
