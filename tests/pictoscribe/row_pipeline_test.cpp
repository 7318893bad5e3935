// DecodeInBlocks: every handler sees every row once and in order, a decoding failure stops the
// run with the rows before it handed over, and a handler's exception comes back to the caller.
#include "pictoscribe/row_pipeline.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Rows whose pixels hold their own row number; fails at `fail_at_row` when that is set.
class CountingReader : public PixmapReader {
 public:
  CountingReader(int width, int height, int fail_at_row = -1)
      : PixmapReader(width, height), fail_at_row_(fail_at_row) {}

 protected:
  Result<void> DecodeRows(std::uint32_t* out, int first, int rows, bool) override {
    for (int y = first; y < first + rows; ++y) {
      if (y == fail_at_row_) return Error{ErrorKind::Corrupt, "test: broken row"};
      for (int x = 0; x < Width(); ++x) *out++ = static_cast<std::uint32_t>(y);
    }
    return {};
  }

 private:
  int fail_at_row_;
};

// Records the rows a handler was given, checking each row is whole.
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

TEST(RowPipeline, EveryHandlerSeesEveryRowInOrder) {
  struct Case {
    int width;
    int height;
  };
  // One block, many blocks, rows wider than a block, a single pixel.
  for (Case c : {Case{3, 2}, Case{100, 5000}, Case{70000, 3}, Case{1, 1}}) {
    CountingReader reader(c.width, c.height);
    RowLog first{c.width, {}}, second{c.width, {}}, third{c.width, {}};
    ASSERT_TRUE(DecodeInBlocks(reader, {first.Handler(), second.Handler(), third.Handler()}));
    EXPECT_EQ(first.rows, Sequence(c.height)) << c.width << " x " << c.height;
    EXPECT_EQ(second.rows, Sequence(c.height));
    EXPECT_EQ(third.rows, Sequence(c.height));
  }
}

TEST(RowPipeline, DecodingFailureStopsTheRun) {
  CountingReader reader(100, 5000, 3000);
  RowLog first{100, {}}, second{100, {}};
  EXPECT_FALSE(DecodeInBlocks(reader, {first.Handler(), second.Handler()}));
  // The reader keeps its failure: a later call gives the same one.
  std::vector<std::uint32_t> row(100);
  Result<void> again = reader.ReadRows(row.data(), 1);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().message, "test: broken row");
  // What was handed over is the rows before the broken one, in order.
  EXPECT_LT(first.rows.size(), 3000u);
  EXPECT_EQ(first.rows, Sequence(static_cast<int>(first.rows.size())));
  EXPECT_EQ(second.rows, Sequence(static_cast<int>(second.rows.size())));
}

TEST(RowPipeline, HandlerExceptionReachesTheCaller) {
  CountingReader reader(100, 5000);
  RowLog log{100, {}};
  auto throwing = [](const std::uint32_t* block, int) {
    if (block[0] >= 2000) throw std::runtime_error("handler gave up");
  };
  EXPECT_THROW(DecodeInBlocks(reader, {log.Handler(), throwing}), std::runtime_error);
  CountingReader fresh(100, 5000);
  EXPECT_THROW(DecodeInBlocks(fresh, {throwing}), std::runtime_error);
}

}  // namespace
