// Print and Input on the raw file descriptors 0 and 1, without buffers of their own.
#include "platform/core/console.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

constexpr std::size_t kBlockSize = 1 << 16;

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

}  // namespace

void Print(std::string_view text) {
  std::string line;
  line.reserve(text.size() + 2);
  line.append(text);
  line.append("\r\n");
  WriteOut(line);  // one write, so a line is never split between writers
}

void PrintLines(std::string_view lines) { WriteOut(lines); }

std::string Input(std::string_view prompt) {
  WriteOut(prompt);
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
