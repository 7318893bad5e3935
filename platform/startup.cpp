// RunProgram: working folder, argument list and the last-resort error report.
#include "platform/startup.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <unistd.h>

namespace {

// The folder that holds the running program file, from /proc/self/exe.
std::string ProgramFolder() {
  // Readlink writes no terminating null and returns only the byte count, so the buffer is made
  // large first and then cut to that count.
  std::string path(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) return {};
  path.resize(static_cast<std::size_t>(n));
  std::size_t slash = path.rfind('/');
  // The trailing slash is kept: "/usr/bin/tool" gives "/usr/bin/".
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

int RunProgram(const char* program_name, int argc, char** argv, ProgramMain main) {
  try {
    std::string folder = ProgramFolder();
    // Relative file names used by `main` then resolve beside the executable; an empty folder from
    // ProgramFolder is treated as a failure.
    if (folder.empty() || chdir(folder.c_str()) != 0) {
      std::fprintf(stderr, "%s: cannot enter the program's folder %s: %s\n", program_name,
                   folder.c_str(), std::strerror(errno));
      return 1;
    }
    std::vector<std::string> args(argv, argv + argc);
    return main(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: unhandled exception: %s\n", program_name, e.what());
  } catch (...) {
    std::fprintf(stderr, "%s: unhandled exception of unknown type\n", program_name);
  }
  return 1;
}
