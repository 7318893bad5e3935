// Legend lines formatted as they go, in blocks each written out at once (a legend can hold
// millions of lines, and no more than a few blocks of them are held; a long legend's blocks are
// formatted on a few threads started once for it while this one writes the blocks out in order),
// or kept as text from one image to the next and brought up to date in place.
#include "pictoscribe/legend.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "pictoscribe/data_file.h"
#include "pictoscribe/counting/counting.h"
#include "platform/core/console.h"
#include "platform/core/stream.h"

namespace pictoscribe {
namespace {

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

// Blocks of lines formatted by `parts` threads, block b by thread b % parts, into a ring of
// 2 * parts slots, while the calling thread writes them out in order.
class BlockRing {
 public:
  BlockRing(const ColourCounts& counts, bool tab, int parts)
      : counts_(counts), tab_(tab), parts_(static_cast<std::size_t>(parts)), slots_(2 * parts_),
        block_lines_(std::min(counts.size(), sizes::kLegendBlockLines)),
        blocks_((counts.size() + block_lines_ - 1) / block_lines_),
        text_(std::make_unique_for_overwrite<char[]>(slots_ * block_lines_ * kMostLineBytes)),
        sizes_(slots_, 0), ready_(slots_, 0) {}

  template <class Write>
  void Run(Write write) {
    std::vector<std::thread> threads;
    try {
      for (std::size_t t = 0; t < parts_; ++t) threads.emplace_back([this, t] { Format(t); });
    } catch (const std::system_error&) {
      Stop(threads);
      for (std::size_t b = 0; b < blocks_; ++b) write(FormatBlock(b, 0));
      return;
    }
    try {
      for (std::size_t b = 0; b < blocks_; ++b) {
        std::size_t slot = b % slots_;
        {
          std::unique_lock lock(mutex_);
          changed_.wait(lock, [&] { return ready_[slot] == b + 1; });
        }
        write(std::string_view(Slot(slot), sizes_[slot]));
        {
          std::lock_guard lock(mutex_);
          written_ = b + 1;
        }
        changed_.notify_all();
      }
    } catch (...) {
      Stop(threads);
      throw;
    }
    Stop(threads);
  }

 private:
  char* Slot(std::size_t slot) { return text_.get() + slot * block_lines_ * kMostLineBytes; }

  std::string_view FormatBlock(std::size_t b, std::size_t slot) {
    std::size_t first = b * block_lines_;
    char* end = FormatLines(counts_, first, std::min(counts_.size(), first + block_lines_), tab_, Slot(slot));
    return {Slot(slot), static_cast<std::size_t>(end - Slot(slot))};
  }

  // Thread t's blocks, each once its slot has been written out.
  void Format(std::size_t t) {
    for (std::size_t b = t; b < blocks_; b += parts_) {
      std::size_t slot = b % slots_;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stop_ || b < written_ + slots_; });
        if (stop_) return;
      }
      std::size_t size = FormatBlock(b, slot).size();
      {
        std::lock_guard lock(mutex_);
        sizes_[slot] = size;
        ready_[slot] = b + 1;
      }
      changed_.notify_all();
    }
  }

  void Stop(std::vector<std::thread>& threads) {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : threads) t.join();
  }

  const ColourCounts& counts_;
  const bool tab_;
  const std::size_t parts_, slots_, block_lines_, blocks_;
  std::unique_ptr<char[]> text_;
  std::vector<std::size_t> sizes_;
  std::vector<std::size_t> ready_;  // b + 1 once block b is formatted in its slot
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t written_ = 0;  // blocks written out
  bool stop_ = false;
};

// Hands every line to write(text) in blocks, in order.
template <class Write>
void WriteLines(const ColourCounts& counts, bool tab, Write write) {
  const std::size_t n = counts.size();
  if (n == 0) return;
  if (n < 2 * sizes::kLegendBlockLines) {
    auto text = std::make_unique_for_overwrite<char[]>(std::min(n, sizes::kLegendBlockLines) * kMostLineBytes);
    for (std::size_t first = 0; first < n; first += sizes::kLegendBlockLines) {
      char* end = FormatLines(counts, first, std::min(n, first + sizes::kLegendBlockLines), tab, text.get());
      write(std::string_view(text.get(), static_cast<std::size_t>(end - text.get())));
    }
    return;
  }
  BlockRing(counts, tab, std::min(sizes::kMostLegendParts, WorkerCount())).Run(write);
}

}  // namespace

void WriteLegend(const ColourCounts& counts, TStream& fileout) {
  WriteLines(counts, true, [&](std::string_view block) { fileout.Write(block); });
}

void PrintLegend(const ColourCounts& counts) {
  WriteLines(counts, false, [](std::string_view block) { PrintLines(block); });
}

void LegendText::Release() {
  *this = LegendText();
}

namespace {

// Sizes `buffer`, its room growing by half again when it is short, so that a legend a little
// longer than the last finds room without a copy of twice its size.
template <class T>
void Size(BulkVector<T>& buffer, std::size_t size) {
  if (size > buffer.capacity()) buffer.reserve(std::max(size, buffer.capacity() + buffer.capacity() / 2));
  buffer.resize(size);
}

}  // namespace

void LegendText::Resize(std::size_t lines, std::size_t console_bytes, std::size_t file_bytes) {
  Size(starts_, lines + 1);
  Size(console_, console_bytes);
  Size(file_, file_bytes);
}

void LegendText::Build(const ColourCounts& counts) {
  held_ = false;
  const std::size_t n = counts.size();
  // Formatted at the longest a line can be, then cut to what it took.
  Resize(n, n * kMostLineBytes, n * kMostLineBytes);
  char* console = console_.data();
  char* file = file_.data();
  for (std::size_t i = 0; i < n; ++i) {
    starts_[i] = static_cast<std::uint64_t>(console - console_.data());
    char* end = WriteLegendText(console, counts.values[i], counts.counts[i]);
    *end++ = '\r';
    *end++ = '\n';
    *file++ = '\t';
    std::memcpy(file, console, static_cast<std::size_t>(end - console));
    file += end - console;
    console = end;
  }
  starts_[n] = static_cast<std::uint64_t>(console - console_.data());
  console_.resize(starts_[n]);
  file_.resize(starts_[n] + n);
  held_ = true;
}

void LegendText::Update(const ColourCounts& counts, const ColourCounts& image) {
  held_ = false;
  const std::size_t c = image.size();
  const std::size_t old_lines = starts_.size() - 1;
  const std::uint64_t old_console = starts_[old_lines];
  // The changed lines: each image value's place in the list, the old line it replaces (none for
  // a new value: then where the line it comes before started), and its line as it now reads.
  changes_.resize(c);
  Size(changed_text_, c * kMostLineBytes);
  std::size_t added = 0;
  std::uint64_t growth = 0;
  char* text = changed_text_.data();
  for (std::size_t k = 0, at = 0; k < c; ++k) {
    at = static_cast<std::size_t>(
        std::lower_bound(counts.values.begin() + static_cast<std::ptrdiff_t>(at), counts.values.end(),
                         image.values[k]) -
        counts.values.begin());
    Change& change = changes_[k];
    change.at = at;
    change.old_start = starts_[at - added];
    change.old_length = counts.counts[at] == image.counts[k] ? 0 : starts_[at - added + 1] - change.old_start;
    char* end = WriteLegendText(text, counts.values[at], counts.counts[at]);
    *end++ = '\r';
    *end++ = '\n';
    growth += static_cast<std::uint64_t>(end - text) - change.old_length;
    added += change.old_length == 0;
    text = end;
    change.text_end = static_cast<std::size_t>(text - changed_text_.data());
  }
  Resize(counts.size(), old_console + growth, old_console + old_lines + growth + added);
  // From the back: each run of unchanged lines after a changed one moves up by what the lines
  // before it grew, then the changed line is written in front of it. Nothing moves down, so
  // nothing is overwritten before it has moved.
  char* console = console_.data();
  char* file = file_.data();
  std::uint64_t* starts = starts_.data();
  for (std::size_t k = c; k-- > 0;) {
    const Change& change = changes_[k];
    const std::size_t at = change.at;
    const std::size_t length = change.text_end - (k == 0 ? 0 : changes_[k - 1].text_end);
    const char* line = changed_text_.data() + change.text_end - length;
    // The unchanged lines after it, up to the next changed one (or the end, which moves too):
    // their text and where each starts.
    const std::size_t next = k + 1 == c ? counts.size() + 1 : changes_[k + 1].at;
    const std::uint64_t from = change.old_start + change.old_length;
    const std::uint64_t to = k + 1 == c ? old_console : changes_[k + 1].old_start;
    const std::size_t first_old = at + 1 - added;  // the first of those lines' old index
    const std::size_t lines = (k + 1 == c ? counts.size() : next) - 1 - at;
    std::memmove(console + from + growth, console + from, to - from);
    std::memmove(file + from + first_old + growth + added, file + from + first_old, to - from + lines);
    for (std::size_t j = next; j-- > at + 1;) starts[j] = starts[j - added] + growth;
    // The changed line itself, where the line it replaces (or comes before) started.
    growth -= length - change.old_length;
    added -= change.old_length == 0;
    const std::uint64_t place = change.old_start + growth;
    std::memcpy(console + place, line, length);
    file[place + at] = '\t';
    std::memcpy(file + place + at + 1, line, length);
    starts[at] = place;
  }
  held_ = true;
}

}  // namespace pictoscribe
