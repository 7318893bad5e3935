// RunProgram and StartedProgram: fork, set up the child's streams, limits and user, then exec,
// through faketime when the clock is pinned.
#include "pictoscribe/program_runner.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/image_fixtures.h"

namespace fixtures {

namespace {

// The command line and environment of one run, made before fork so that the child only execs.
class ProgramCommand {
 public:
  ProgramCommand(const std::filesystem::path& program, const std::vector<std::string>& args,
                 const std::string& clock) {
    // -f hands the time to libfaketime as it is: an absolute time, so the clock stands still.
    if (!clock.empty()) argv_ = {"faketime", "-f", clock};
    argv_.push_back(program.string());
    argv_.insert(argv_.end(), args.begin(), args.end());
    for (std::string& a : argv_) raw_.push_back(a.data());
    raw_.push_back(nullptr);
    // faketime preloads its library ahead of the sanitizer runtime of an instrumented build.
    asan_ = "verify_asan_link_order=0";
    if (const char* old = std::getenv("ASAN_OPTIONS")) asan_ = std::string(old) + ":" + asan_;
  }
  ProgramCommand(const ProgramCommand&) = delete;
  ProgramCommand& operator=(const ProgramCommand&) = delete;

  // In the child: becomes the program, or ends with 122.
  [[noreturn]] void Exec() {
    setenv("ASAN_OPTIONS", asan_.c_str(), 1);
    execvp(raw_[0], raw_.data());
    _exit(122);
  }

 private:
  std::vector<std::string> argv_;
  std::vector<char*> raw_;
  std::string asan_;
};

}  // namespace

RunResult RunProgram(const std::filesystem::path& program, const RunOptions& options,
                     const std::filesystem::path& scratch) {
  // Standard output goes through a pipe, which a file size limit does not touch.
  bool capture = options.stdout_path.empty();
  int pipe_fds[2] = {-1, -1};
  if (capture && pipe(pipe_fds) != 0) return {};
  std::string err_path = (scratch / "stderr").string();
  std::string in_path = (scratch / "stdin").string();
  WriteFile(in_path, options.input == Stdin::kText ? options.input_text : "");

  ProgramCommand command(program, options.args, options.clock);

  pid_t pid = fork();
  if (pid == 0) {
    int out = capture ? pipe_fds[1] : open(options.stdout_path.c_str(), O_WRONLY);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || chdir(options.start_in.c_str()) != 0) _exit(120);
    dup2(out, STDOUT_FILENO);
    if (capture) close(pipe_fds[0]);
    dup2(err, STDERR_FILENO);
    if (options.input == Stdin::kClosed) {
      close(STDIN_FILENO);
    } else {
      int in = open(in_path.c_str(), O_RDONLY);
      dup2(in, STDIN_FILENO);
    }
    signal(SIGXFSZ, SIG_DFL);  // the program must see to this itself
    if (options.file_size_limit >= 0) {
      struct rlimit limit {};
      limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(options.file_size_limit);
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.address_space_limit >= 0) {
      struct rlimit limit {};
      limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(options.address_space_limit);
      setrlimit(RLIMIT_AS, &limit);
    }
    if (options.as_nobody && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
      _exit(121);
    }
    command.Exec();
  }
  RunResult result;
  if (capture) {
    close(pipe_fds[1]);
    char buffer[1 << 14];
    for (;;) {
      ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      result.out.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipe_fds[0]);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  result.err = ReadFile(err_path);
  return result;
}

StartedProgram::StartedProgram(const std::filesystem::path& program, const StartOptions& options,
                               const std::filesystem::path& scratch)
    : err_path_(scratch / "stderr") {
  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  if (options.input == StreamSetup::kPipe && pipe2(in, O_CLOEXEC) != 0) return;
  if (options.output == StreamSetup::kPipe && pipe2(out, O_CLOEXEC) != 0) return;
  ProgramCommand command(program, options.args, options.clock);
  pid_ = fork();
  if (pid_ == 0) {
    // Every descriptor is opened before any standard one is closed, so none takes a closed
    // one's place; the spare ones close with exec.
    int err = open(err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (err < 0 || chdir(options.start_in.c_str()) != 0) _exit(120);
    if (options.input == StreamSetup::kPipe) dup2(in[0], STDIN_FILENO); else close(STDIN_FILENO);
    if (options.output == StreamSetup::kPipe) dup2(out[1], STDOUT_FILENO); else close(STDOUT_FILENO);
    if (options.stderr_closed) close(STDERR_FILENO); else dup2(err, STDERR_FILENO);
    // The signals a test sends end the program as they would in a shell, whatever this
    // process ignores or blocks.
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    command.Exec();
  }
  if (in[0] >= 0) close(in[0]);
  if (out[1] >= 0) close(out[1]);
  input_ = in[1];
  output_ = out[0];
}

StartedProgram::~StartedProgram() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    Wait();
  }
}

bool StartedProgram::Feed(std::string_view bytes) {
  // A program that stopped reading must not end the test with SIGPIPE.
  auto old = signal(SIGPIPE, SIG_IGN);
  std::size_t done = 0;
  while (input_ >= 0 && done < bytes.size()) {
    ssize_t n = write(input_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  signal(SIGPIPE, old);
  return done == bytes.size();
}

void StartedProgram::CloseInput() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

bool StartedProgram::ReadOutput() {
  if (output_ < 0) return false;
  char buffer[1 << 14];
  ssize_t n;
  do {
    n = read(output_, buffer, sizeof buffer);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) {
    close(output_);
    output_ = -1;
    return false;
  }
  out_.append(buffer, static_cast<std::size_t>(n));
  return true;
}

bool StartedProgram::WaitForOutput(std::string_view text) {
  while (out_.find(text) == std::string::npos) {
    if (!ReadOutput()) return false;
  }
  return true;
}

long StartedProgram::ProcValue(const std::string& file, const std::string& name) const {
  std::ifstream in("/proc/" + std::to_string(pid_) + "/" + file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
  }
  return -1;
}

int StartedProgram::Wait() {
  CloseInput();
  while (ReadOutput()) {
  }
  int status = 0;
  if (pid_ > 0) {
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  pid_ = -1;
  return status;
}

std::string StartedProgram::err() const { return ReadFile(err_path_); }

}  // namespace fixtures
