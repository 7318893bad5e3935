// Runs the real pictoscribe binary as a user would: a copy in a folder of its own, started from
// another folder, with the clock pinned by faketime, standard streams captured in files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace fixtures {

enum class Stdin { kEmpty, kClosed, kText };

struct RunOptions {
  std::vector<std::string> args;
  std::filesystem::path start_in;                    // the working folder at start
  Stdin input = Stdin::kEmpty;
  std::string input_text;                            // for Stdin::kText
  std::string clock = "2016-06-05 09:03:07";        // faketime's frozen clock; empty: real clock
  long file_size_limit = -1;                         // RLIMIT_FSIZE in bytes when 0 or more
  long address_space_limit = -1;                     // RLIMIT_AS in bytes when 0 or more
  bool as_nobody = false;                            // drop to uid and gid 65534 first
  std::string stdout_path;                           // where standard output goes; empty: captured
};

struct RunResult {
  int exit_code = -1;  // -1 when the program did not exit normally
  std::string out;     // standard output, when captured
  std::string err;     // standard error
};

// Runs `program` with the options; the captures are kept in `scratch`.
RunResult RunProgram(const std::filesystem::path& program, const RunOptions& options,
                     const std::filesystem::path& scratch);

}  // namespace fixtures
