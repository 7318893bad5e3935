// Print, Input and console batches on the raw file descriptors 0 and 1.
#include "platform/console.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

constexpr std::size_t kBlockSize = 1 << 16;

struct ConsoleState {
  std::string held;
  int batches = 0;
  int terminal = -1;  // unknown until the first line
};

ConsoleState& State() {
  static ConsoleState state;
  return state;
}

bool ToTerminal() {
  ConsoleState& state = State();
  if (state.terminal < 0) state.terminal = isatty(STDOUT_FILENO) ? 1 : 0;
  return state.terminal == 1;
}

void WriteOut(std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // nobody reads any more: the lines are dropped, the program goes on
    }
  }
}

void WriteOut(std::string& text) {
  WriteOut(std::string_view(text));
  text.clear();
}

}  // namespace

void Print(std::string_view text) {
  ConsoleState& state = State();
  state.held.append(text);
  state.held.append("\r\n");
  bool hold = state.batches > 0 && !ToTerminal();
  if (!hold || state.held.size() >= kBlockSize) WriteOut(state.held);
}

void PrintLines(std::string_view lines) {
  ConsoleState& state = State();
  if (lines.size() >= kBlockSize) {
    // A large block goes out as it is, after what is held, without a copy.
    WriteOut(state.held);
    WriteOut(lines);
    return;
  }
  state.held.append(lines);
  bool hold = state.batches > 0 && !ToTerminal();
  if (!hold || state.held.size() >= kBlockSize) WriteOut(state.held);
}

void FlushConsole() { WriteOut(State().held); }

std::string Input(std::string_view prompt) {
  ConsoleState& state = State();
  state.held.append(prompt);
  WriteOut(state.held);
  std::string line;
  std::string block(kBlockSize, '\0');
  for (;;) {
    ssize_t n = read(STDIN_FILENO, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // end of input or a closed descriptor
    const char* start = block.data();
    const char* end = static_cast<const char*>(std::memchr(start, '\n', static_cast<std::size_t>(n)));
    std::size_t length = end ? static_cast<std::size_t>(end - start) : static_cast<std::size_t>(n);
    line.append(start, std::min(length, kInputLineKept - line.size()));
    if (end) {
      // A file gets back what was read past the line; a pipe or terminal cannot take it back.
      off_t past_line = static_cast<off_t>(n) - static_cast<off_t>(length) - 1;
      if (past_line > 0) lseek(STDIN_FILENO, -past_line, SEEK_CUR);
      break;
    }
  }
  return line;
}

ConsoleBatch::ConsoleBatch() { ++State().batches; }

ConsoleBatch::~ConsoleBatch() {
  if (--State().batches == 0) FlushConsole();
}
