// DecodeAlongside: the handler sees every row once and in order, a decoding failure (or memory
// running short in the decoder) stops the run with the rows before it handed over, and the
// handler's exception comes back to the caller.
#include "pictoscribe/counting/decode_alongside.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace pictoscribe {
namespace {

enum class Fault { kNone, kError, kNoMemory };

// Rows whose pixels hold their own row number; `fault` strikes at `fault_row`.
class CountingReader : public PixmapReader {
 public:
  CountingReader(int width, int height, Fault fault = Fault::kNone, int fault_row = -1)
      : PixmapReader(width, height), fault_(fault), fault_row_(fault_row) {}

 protected:
  Result<void> DecodeRows(std::uint32_t* out, int first, int rows, bool) override {
    for (int y = first; y < first + rows; ++y) {
      if (y == fault_row_ && fault_ == Fault::kError) return Error{ErrorKind::Corrupt, "test: broken row"};
      if (y == fault_row_ && fault_ == Fault::kNoMemory) throw std::bad_alloc();
      for (int x = 0; x < Width(); ++x) *out++ = static_cast<std::uint32_t>(y);
    }
    return {};
  }

 private:
  Fault fault_;
  int fault_row_;
};

// Records the rows the handler was given, checking each row is whole.
struct RowLog {
  int width;
  std::vector<std::uint32_t> rows;
  RowHandler Handler() {
    return [this](const std::uint32_t* block, int count) {
      for (int r = 0; r < count; ++r) {
        const std::uint32_t* row = block + static_cast<std::size_t>(r) * static_cast<std::size_t>(width);
        for (int x = 1; x < width; ++x) ASSERT_EQ(row[x], row[0]);
        rows.push_back(row[0]);
      }
    };
  }
};

std::vector<std::uint32_t> Sequence(int n) {
  std::vector<std::uint32_t> out;
  for (int i = 0; i < n; ++i) out.push_back(static_cast<std::uint32_t>(i));
  return out;
}

TEST(DecodeAlongside, HandlerSeesEveryRowInOrder) {
  struct Case {
    int width, height, block_rows;
  };
  // One block, many blocks around the ring many times, a short last block, a single pixel.
  for (Case c : {Case{3, 2, 16}, Case{100, 5000, 7}, Case{70000, 9, 2}, Case{1, 1, 1}}) {
    CountingReader reader(c.width, c.height);
    RowLog log{c.width, {}};
    ASSERT_TRUE(DecodeAlongside(reader, c.block_rows, log.Handler()));
    EXPECT_EQ(log.rows, Sequence(c.height)) << c.width << " x " << c.height;
  }
}

TEST(DecodeAlongside, DecodingFailureStopsTheRun) {
  for (Fault fault : {Fault::kError, Fault::kNoMemory}) {
    CountingReader reader(100, 5000, fault, 3000);
    RowLog log{100, {}};
    EXPECT_FALSE(DecodeAlongside(reader, 10, log.Handler()));
    // What was handed over is the rows before the broken block, in order.
    EXPECT_EQ(log.rows, Sequence(3000));
  }
}

TEST(DecodeAlongside, HandlerExceptionReachesTheCaller) {
  CountingReader reader(100, 5000);
  auto throwing = [](const std::uint32_t* block, int) {
    if (block[0] >= 2000) throw std::runtime_error("handler gave up");
  };
  EXPECT_THROW(DecodeAlongside(reader, 10, throwing), std::runtime_error);
}

}  // namespace
}  // namespace pictoscribe
