// Writing text files that never replace an existing file and are never left half-written.
// Lines go to a file in the target folder that has no name yet; Close() publishes it under the
// first free name of STEM EXT, STEM-2 EXT, STEM-3 EXT, ..., which it never replaces.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/result.h"
#include "platform/core/stream_file.h"

class TStream {
 public:
  // Opens a new file in the folder of STEM EXT, or says why it cannot be created.
  static Result<std::shared_ptr<TStream>> WriteNew(std::string stem, std::string extension);
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;

  // Writes the line one byte per character, then CR LF. A failure is kept for Close().
  void WriteLine(std::string_view line);

  // Writes the bytes as they are: lines that already hold their CR LF.
  void Write(std::string_view text);

  // Writes out what is buffered, closes and publishes the file; returns the name it got. On any
  // failure, earlier or now, nothing of the file is left behind.
  Result<std::string> Close();

 private:
  TStream(StreamFile file, std::string stem, std::string extension);
  void WriteOut(std::string_view text);
  void FlushBuffer();

  StreamFile file_;  // a stream dropped unclosed discards its file with it
  std::string stem_;
  std::string extension_;
  std::string buffer_;
  std::optional<Error> error_;  // the first failure met while writing, for Close()
};
