// Legend lines are formatted straight into blocks, each written out at once: a legend can hold
// millions of lines, and no more than a few blocks of them are held. A long legend's blocks are
// formatted side by side on several threads and written out in order.
#include "pictoscribe/legend.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "pictoscribe/data_file.h"
#include "pictoscribe/parallel.h"
#include "platform/console.h"
#include "platform/stream.h"

namespace {

constexpr std::size_t kLinesPerBlock = 1 << 16;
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

// Hands every line to write(text) in blocks, in order.
template <class Write>
void WriteLines(const ColourCounts& counts, bool tab, Write write) {
  const std::size_t n = counts.size();
  const int parts = n < 2 * kLinesPerBlock ? 1 : WorkerCount();
  const std::size_t block_lines = std::min(n, kLinesPerBlock);
  const std::size_t block_bytes = block_lines * kMostLineBytes;
  auto text = std::make_unique_for_overwrite<char[]>(block_bytes * static_cast<std::size_t>(parts));
  std::vector<std::size_t> sizes(static_cast<std::size_t>(parts));
  for (std::size_t first = 0; first < n; first += block_lines * static_cast<std::size_t>(parts)) {
    RunInParallel(parts, [&](int part) {
      auto p = static_cast<std::size_t>(part);
      std::size_t begin = std::min(n, first + p * block_lines);
      char* block = text.get() + p * block_bytes;
      sizes[p] = static_cast<std::size_t>(
          FormatLines(counts, begin, std::min(n, begin + block_lines), tab, block) - block);
    });
    for (std::size_t p = 0; p < sizes.size(); ++p) {
      if (sizes[p] > 0) write(std::string_view(text.get() + p * block_bytes, sizes[p]));
    }
  }
}

}  // namespace

void WriteLegend(const ColourCounts& counts, TStream& fileout) {
  WriteLines(counts, true, [&](std::string_view block) { fileout.Write(block); });
}

void PrintLegend(const ColourCounts& counts) {
  WriteLines(counts, false, [](std::string_view block) { PrintLines(block); });
}
