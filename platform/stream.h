// Writing text files that never replace an existing file and are never left half-written.
// Lines go to a temporary file in the target folder; Close() publishes it under the first free
// name of STEM EXT, STEM-2 EXT, STEM-3 EXT, ... with an atomic no-replace rename.
#pragma once

#include <memory>
#include <string>
#include <string_view>

// The outcome of publishing a file: its final name, or why it could not be written.
struct WriteResult {
  bool ok = false;
  std::string name;   // the name the file was published under
  std::string error;  // what went wrong, for one line on stderr
};

class TStream {
 public:
  // Opens a temporary file beside STEM EXT; null with `error` set when it cannot be created.
  static std::shared_ptr<TStream> WriteNew(std::string stem, std::string extension,
                                           std::string* error);
  ~TStream();
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;

  // Writes the line one byte per character, then CR LF. A failure is kept for Close().
  void WriteLine(std::string_view line);

  // Writes the bytes as they are: lines that already hold their CR LF.
  void Write(std::string_view text);

  // Writes out what is buffered, closes and publishes the file. On any failure, earlier or now,
  // the temporary file is removed and nothing is left behind.
  WriteResult Close();

 private:
  TStream(int fd, std::string temp_path, std::string stem, std::string extension);
  void WriteOut(std::string_view text);
  void FlushBuffer();
  void Abandon();

  int fd_;
  std::string temp_path_;
  std::string stem_;
  std::string extension_;
  std::string buffer_;
  int error_ = 0;  // first errno met while writing
};
