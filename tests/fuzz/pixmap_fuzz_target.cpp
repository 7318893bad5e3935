// The fuzz target for the image loader: any bytes must give a pixmap or a reason, never a crash, a
// hang or a runaway allocation. Each input goes both ways in: whole from memory, and as the
// program takes it, from a file through OpenPixmap with rows read in blocks of varying size. Both
// ways must agree on success and on every pixel. Built into the libFuzzer program and into the
// replay program.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/image/pixmap.h"

namespace {

// One unnamed in-memory file for the whole process, rewritten for each input: nothing is left
// behind in the temporary folder, and no time goes into the disk.
const std::string& InputFile() {
  static const std::string path = [] {
    int fd = memfd_create("pixmap-fuzz-input", 0);
    if (fd < 0) __builtin_trap();
    return "/proc/self/fd/" + std::to_string(fd);
  }();
  return path;
}

void Rewrite(const std::string& path, const std::uint8_t* data, std::size_t size) {
  int fd = std::stoi(path.substr(path.rfind('/') + 1));
  if (ftruncate(fd, 0) != 0) __builtin_trap();
  for (std::size_t done = 0; done < size;) {
    ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) __builtin_trap();
    done += static_cast<std::size_t>(n);
  }
}

// The rows of the image at `path`, read in blocks of 1 to 16 rows picked from the input's own
// bytes; empty when it does not load.
std::vector<std::uint32_t> ReadInBlocks(const std::string& path, const std::uint8_t* data,
                                        std::size_t size, bool* loaded) {
  *loaded = false;
  Result<std::unique_ptr<PixmapReader>> opened = OpenPixmap(path);
  if (!opened) {
    if (opened.error().message.empty()) __builtin_trap();  // a failure must say why
    return {};
  }
  PixmapReader& reader = **opened;
  auto width = static_cast<std::size_t>(reader.Width());
  std::vector<std::uint32_t> pixels;
  std::vector<std::uint32_t> block;
  for (std::size_t turn = 0; reader.RowsRead() < reader.Height(); ++turn) {
    int rows = std::min(1 + (size == 0 ? 0 : data[turn % size] % 16),
                        reader.Height() - reader.RowsRead());
    block.resize(static_cast<std::size_t>(rows) * width);
    Result<void> read = reader.ReadRows(block.data(), rows);
    if (!read) {
      if (read.error().message.empty()) __builtin_trap();
      if (reader.ReadRows(block.data(), 1)) __builtin_trap();  // a failed reader stays failed
      return {};
    }
    pixels.insert(pixels.end(), block.begin(), block.end());
  }
  *loaded = true;
  return pixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Result<std::shared_ptr<TPixmap>> whole = LoadPixmapFromMemory({data, size});
  if (!whole && whole.error().message.empty()) __builtin_trap();

  const std::string& path = InputFile();
  Rewrite(path, data, size);
  bool loaded = false;
  std::vector<std::uint32_t> rows = ReadInBlocks(path, data, size, &loaded);
  if (loaded != whole.ok()) __builtin_trap();  // both ways in must agree
  if (!whole) return 0;

  // Every pixel read and compared, so the sanitizers see any pixel left unwritten or out of bounds.
  const TPixmap& pixmap = **whole;
  std::size_t at = 0;
  for (int y = 0; y < pixmap.height; ++y) {
    for (int x = 0; x < pixmap.width; ++x) {
      if (rows[at++] != pixmap.ReadPixel(x, y)) __builtin_trap();
    }
  }
  return 0;
}
