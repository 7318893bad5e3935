// Legend lines are formatted straight into blocks, each written out at once: a legend can hold
// millions of lines, and no more than a few blocks of them are held. A long legend's blocks are
// formatted side by side on several threads while this one writes out the blocks before.
#include "pictoscribe/legend.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "pictoscribe/data_file.h"
#include "pictoscribe/parallel.h"
#include "platform/core/console.h"
#include "platform/core/stream.h"

namespace {

constexpr std::size_t kLinesPerBlock = 1 << 15;
// Four parts format faster than the lines are written out; more would only hold more text.
constexpr int kMostParts = 4;
constexpr std::size_t kMostLineBytes = 1 + kMostLegendText + 2;  // TAB, text, CR LF

// Writes the lines of entries [first, end) at `out`, each after TAB when `tab`; returns the end.
char* FormatLines(const ColourCounts& counts, std::size_t first, std::size_t end, bool tab, char* out) {
  for (std::size_t i = first; i < end; ++i) {
    if (tab) *out++ = '\t';
    out = WriteLegendText(out, counts.values[i], counts.counts[i]);
    *out++ = '\r';
    *out++ = '\n';
  }
  return out;
}

// Hands every line to write(text) in blocks, in order. A long legend is formatted a round of
// blocks at a time, one block a part, while this thread writes out the round before.
template <class Write>
void WriteLines(const ColourCounts& counts, bool tab, Write write) {
  const std::size_t n = counts.size();
  if (n == 0) return;
  const int parts = n < 2 * kLinesPerBlock ? 1 : std::min(kMostParts, WorkerCount());
  const auto round_blocks = static_cast<std::size_t>(parts);
  const std::size_t block_lines = std::min(n, kLinesPerBlock);
  const std::size_t block_bytes = block_lines * kMostLineBytes;
  // Two rounds of blocks: one being formatted, one being written.
  auto text = std::make_unique_for_overwrite<char[]>(2 * round_blocks * block_bytes);
  std::vector<std::size_t> sizes(2 * round_blocks, 0);
  auto block = [&](std::size_t i) { return text.get() + i * block_bytes; };
  auto format = [&](std::size_t round, std::size_t b) {
    std::size_t i = round % 2 * round_blocks + b;
    std::size_t begin = std::min(n, (round * round_blocks + b) * block_lines);
    sizes[i] = static_cast<std::size_t>(
        FormatLines(counts, begin, std::min(n, begin + block_lines), tab, block(i)) - block(i));
  };
  auto write_round = [&](std::size_t round) {
    for (std::size_t b = 0; b < round_blocks; ++b) {
      std::size_t i = round % 2 * round_blocks + b;
      if (sizes[i] > 0) write(std::string_view(block(i), sizes[i]));
    }
  };
  const std::size_t rounds = (n + round_blocks * block_lines - 1) / (round_blocks * block_lines);
  if (parts == 1) {
    for (std::size_t round = 0; round < rounds; ++round) {
      format(round, 0);
      write_round(round);
    }
    return;
  }
  // The writing, which takes longest, is the first thread started; this thread formats a block
  // once it has started the others.
  for (std::size_t round = 0; round <= rounds; ++round) {
    RunInParallel(parts + 1, [&](int part) {
      if (part == 1) {
        if (round > 0) write_round(round - 1);
      } else if (round < rounds) {
        format(round, static_cast<std::size_t>(part == 0 ? 0 : part - 1));
      }
    });
  }
}

}  // namespace

void WriteLegend(const ColourCounts& counts, TStream& fileout) {
  WriteLines(counts, true, [&](std::string_view block) { fileout.Write(block); });
}

void PrintLegend(const ColourCounts& counts) {
  WriteLines(counts, false, [](std::string_view block) { PrintLines(block); });
}
