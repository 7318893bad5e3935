// DecodeAlongside: the decoding thread fills a ring of blocks in order and waits while the ring
// is full; the calling thread takes each block as soon as it is filled.
#include "pictoscribe/counting/decode_alongside.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "pictoscribe/counting/bulk_memory.h"

namespace pictoscribe {
namespace {

constexpr int kRing = 4;

bool ReadGuarded(PixmapReader& reader, std::uint32_t* out, int rows) {
  try {
    return reader.ReadRows(out, rows).ok();
  } catch (...) {
    return false;  // nothing may leave the decoding thread: whatever it was, the image does not load
  }
}

}  // namespace

bool DecodeAlongside(PixmapReader& reader, int block_rows, const RowHandler& handle) {
  const int height = reader.Height();
  const int blocks = (height + block_rows - 1) / block_rows;
  const std::size_t block_size = static_cast<std::size_t>(block_rows) * static_cast<std::size_t>(reader.Width());
  // Not cleared: the decoding thread writes each block before it is read.
  BulkVector<std::uint32_t> ring(block_size * kRing);
  auto block = [&](int b) { return ring.data() + static_cast<std::size_t>(b % kRing) * block_size; };
  auto rows_of = [&](int b) { return std::min(block_rows, height - b * block_rows); };

  std::mutex mutex;
  std::condition_variable changed;
  int decoded = 0;  // blocks filled
  int handled = 0;  // blocks the calling thread is through with
  bool failed = false;
  bool stop = false;
  auto decode = [&] {
    for (int b = 0; b < blocks; ++b) {
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return stop || b - handled < kRing; });
        if (stop) return;
      }
      bool ok = ReadGuarded(reader, block(b), rows_of(b));
      {
        std::lock_guard lock(mutex);
        if (ok) {
          ++decoded;
        } else {
          failed = true;
        }
      }
      changed.notify_all();
      if (!ok) return;
    }
  };
  std::thread decoder;
  try {
    decoder = std::thread(decode);
  } catch (const std::system_error&) {
    for (int b = 0; b < blocks; ++b) {
      if (!ReadGuarded(reader, block(b), rows_of(b))) return false;
      handle(block(b), rows_of(b));
    }
    return true;
  }
  auto finish = [&] {
    {
      std::lock_guard lock(mutex);
      stop = true;
    }
    changed.notify_all();
    decoder.join();
  };
  try {
    for (int b = 0; b < blocks; ++b) {
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return failed || b < decoded; });
        if (b >= decoded) break;
      }
      handle(block(b), rows_of(b));
      {
        std::lock_guard lock(mutex);
        handled = b + 1;
      }
      changed.notify_all();
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return !failed;
}

}  // namespace pictoscribe
