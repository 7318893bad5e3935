// RunProgram: standard descriptors, working folder, argument list and the last-resort error report.
#include "platform/core/startup.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// The folder that holds the running program file, from /proc/self/exe.
std::string ProgramFolder() {
  std::string path(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) return {};
  path.resize(static_cast<std::size_t>(n));
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A closed descriptor 0, 1 or 2 would be handed to the next file the program opens, and console
// lines would then land in a data file: /dev/null takes each closed one's place. False when it
// cannot be opened.
bool FillClosedStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lower ones are open by now, so open() returns this very descriptor.
    int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened != fd) return false;
  }
  return true;
}

}  // namespace

int RunProgram(const char* program_name, int argc, char** argv, ProgramMain main) {
  if (!FillClosedStandardDescriptors()) {
    std::fprintf(stderr, "%s: cannot open /dev/null for a closed standard stream: %s\n",
                 program_name, std::strerror(errno));
    return 1;
  }
  try {
    std::string folder = ProgramFolder();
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
