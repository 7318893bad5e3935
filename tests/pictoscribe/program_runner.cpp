// RunProgram: fork, set up the child's streams, limits and user, exec through faketime.
#include "pictoscribe/program_runner.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/image_fixtures.h"

namespace fixtures {

RunResult RunProgram(const std::filesystem::path& program, const RunOptions& options,
                     const std::filesystem::path& scratch) {
  // Standard output goes through a pipe, which a file size limit does not touch.
  bool capture = options.stdout_path.empty();
  int pipe_fds[2] = {-1, -1};
  if (capture && pipe(pipe_fds) != 0) return {};
  std::string err_path = (scratch / "stderr").string();
  std::string in_path = (scratch / "stdin").string();
  WriteFile(in_path, options.input == Stdin::kText ? options.input_text : "");

  std::vector<std::string> argv;
  // -f hands the time to libfaketime as it is: an absolute time, so the clock stands still.
  if (!options.clock.empty()) argv = {"faketime", "-f", options.clock};
  argv.push_back(program.string());
  argv.insert(argv.end(), options.args.begin(), options.args.end());
  std::vector<char*> raw;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  // faketime preloads its library ahead of the sanitizer runtime of an instrumented build.
  std::string asan = "verify_asan_link_order=0";
  if (const char* old = std::getenv("ASAN_OPTIONS")) asan = std::string(old) + ":" + asan;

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
    setenv("ASAN_OPTIONS", asan.c_str(), 1);
    execvp(raw[0], raw.data());
    _exit(122);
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

}  // namespace fixtures
