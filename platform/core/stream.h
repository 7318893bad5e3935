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
  // failure, earlier or now, nothing of the file is left behind, and FailedName() names it.
  Result<std::string> Close();

  // After Close() failed: the name of the file that failed, for the message that reports it.
  // The one it was being published under, or when writing failed before that, the one it would
  // have had: STEM-2 EXT rather than the STEM EXT that another file holds.
  const std::string& FailedName() const { return failed_name_; }

  // The name a file of STEM EXT published now would get, for naming one that could not even be
  // created: the first of STEM EXT, STEM-2 EXT, ... not taken.
  static std::string FreeName(const std::string& stem, const std::string& extension) {
    return StreamFile::FreeName(stem, extension);
  }

 private:
  TStream(StreamFile file, std::string stem, std::string extension);
  void WriteOut(std::string_view text);
  void FlushBuffer();

  StreamFile file_;  // a stream dropped unclosed discards its file with it
  std::string stem_;
  std::string extension_;
  std::string buffer_;
  std::optional<Error> error_;  // the first failure met while writing, for Close()
  std::string failed_name_;
};
