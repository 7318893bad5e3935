// Where the image decoders read their bytes from: a regular file or a block of memory.
// Internal to the pixmap module.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/result.h"

class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // Copies up to n bytes and returns how many; fewer only at the end or on a read error.
  virtual std::size_t Read(unsigned char* to, std::size_t n) = 0;
  // Every byte from the start, as one block (for decoders that want the whole file).
  virtual Result<std::span<const unsigned char>> All() = 0;
  // The first bytes, for telling the formats apart; fewer when the data is shorter.
  virtual std::span<const unsigned char> Head() const = 0;

  std::uint64_t Size() const { return size_; }
  // Why reading stopped early; none when the data simply ended.
  const std::optional<Error>& ReadError() const { return read_error_; }

 protected:
  std::uint64_t size_ = 0;
  std::optional<Error> read_error_;
};

// Opens a regular file for reading; anything else (missing, directory, FIFO, device) fails
// at once.
Result<std::unique_ptr<ByteSource>> OpenFileSource(const std::string& path);
std::unique_ptr<ByteSource> MemorySource(std::span<const unsigned char> bytes);
