// Runs the real pictoscribe binary as a user would: a copy in a folder of its own, started from
// another folder, with the clock pinned by faketime, standard streams captured in files.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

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

// How a started program's standard stream is set up: a pipe the test holds, or closed.
enum class StreamSetup { kPipe, kClosed };

struct StartOptions {
  std::vector<std::string> args;
  std::filesystem::path start_in;  // the working folder at start
  // faketime's frozen clock; empty: the real clock. faketime opens files of its own in the
  // program, which take the place of closed standard streams: closed ones need the real clock.
  std::string clock;
  StreamSetup input = StreamSetup::kPipe;
  StreamSetup output = StreamSetup::kPipe;
  bool stderr_closed = false;      // else stderr goes to a file in `scratch`
};

// A program started and left running while the test talks to it: feeds its input, waits for its
// output, signals it, looks at it in /proc, then waits for its end. Killed if the test leaves
// it running.
class StartedProgram {
 public:
  StartedProgram(const std::filesystem::path& program, const StartOptions& options,
                 const std::filesystem::path& scratch);
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  pid_t pid() const { return pid_; }
  // Writes all of `bytes` to its standard input; false when it no longer reads.
  bool Feed(std::string_view bytes);
  void CloseInput();
  // Reads its standard output until it holds `text`; false when the output ends first.
  bool WaitForOutput(std::string_view text);
  // A "Name:" line's number from /proc/PID/status ("VmHWM") or /proc/PID/io ("syscr").
  long ProcValue(const std::string& file, const std::string& name) const;
  // Closes its input, reads its output to the end and waits for it: the wait status.
  int Wait();

  const std::string& out() const { return out_; }
  std::string err() const;

 private:
  // Adds what its output holds next; false at its end.
  bool ReadOutput();

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string out_;
  std::filesystem::path err_path_;
};

}  // namespace fixtures
