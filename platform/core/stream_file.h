// The file beneath a TStream while it is written: unnamed (O_TMPFILE) until it is complete, then
// linked under its final name, which never replaces a file. Where the file system has no unnamed
// files, a short hidden name stands in; it is removed on failure and when SIGINT, SIGTERM or
// SIGHUP ends the program, so an unfinished file never stays behind.
#pragma once

#include <string>

#include "platform/core/result.h"

class StreamFile {
 public:
  enum class Kind {
    kUnnamedWherePossible,  // what streams use
    kNamed,                 // the hidden-name fallback, always: lets tests reach it anywhere
  };

  // A new empty file in `folder` ("" is the working folder), open for writing.
  static Result<StreamFile> Create(const std::string& folder, Kind kind = Kind::kUnnamedWherePossible);

  StreamFile(StreamFile&& other) noexcept;
  StreamFile& operator=(StreamFile&& other) noexcept;
  StreamFile(const StreamFile&) = delete;
  StreamFile& operator=(const StreamFile&) = delete;
  ~StreamFile();

  int fd() const { return fd_; }
  // The hidden name while a named file is unpublished; empty for an unnamed file.
  const std::string& temp_path() const { return temp_path_; }

  // Closes the file and gives it the first free name of STEM EXT, STEM-2 EXT, STEM-3 EXT, ...;
  // returns that name. On failure nothing of the file stays behind, and failed_name() names it.
  Result<std::string> Publish(const std::string& stem, const std::string& extension);

  // After a failed Publish, the name of the file that failed: the one it was being linked under,
  // or where it failed before that, the one it would have had (FreeName). Empty otherwise.
  const std::string& failed_name() const { return failed_name_; }

  // The first of STEM EXT, STEM-2 EXT, STEM-3 EXT, ... that nothing has taken now (a dangling
  // link counts as taken): the name a file published now would get, for naming one that could
  // not be written.
  static std::string FreeName(const std::string& stem, const std::string& extension);

  // Closes and removes the file: the end of a file that will not be published.
  void Discard();

 private:
  StreamFile(int fd, std::string temp_path);
  // Links the file under `name` unless that name exists (errno EEXIST then).
  bool LinkAs(const std::string& name) const;

  int fd_ = -1;
  std::string temp_path_;
  int removal_slot_ = -1;  // temp_path_'s slot in the removal on signal
  std::string failed_name_;
};
