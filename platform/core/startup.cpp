// RunProgram: signals, standard descriptors, working folder, argument list and the last-resort
// error report.
#include "platform/core/startup.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <string>
#include <sys/auxv.h>
#include <unistd.h>

#include "platform/core/result.h"

namespace {

std::string FolderPart(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The folder that holds the running program file, from /proc/self/exe; where /proc is not
// mounted (a container, a chroot), from the path the program was started by, which the kernel
// keeps as AT_EXECFN, made absolute and free of links. Run before the working folder changes, so
// a relative start path still means what it meant. The reason names what is missing.
Result<std::string> ProgramFolder() {
  std::string path(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n > 0) {
    path.resize(static_cast<std::size_t>(n));
    return FolderPart(path);
  }
  const std::string proc_error = std::strerror(errno);
  const auto* started_as = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  if (started_as == nullptr || *started_as == '\0') {
    return Error{ErrorKind::NotFound, "/proc/self/exe: " + proc_error +
                                          " (is /proc mounted?), and no start path was given"};
  }
  char resolved[PATH_MAX];
  if (realpath(started_as, resolved) == nullptr) {
    return SystemError(errno, "/proc/self/exe: " + proc_error + " (is /proc mounted?), and " +
                                  "the start path " + started_as);
  }
  return FolderPart(resolved);
}

// A console nobody reads and a file size limit show up as failed writes, which the programs
// report and go on from, instead of ending the program: its own one-line message about a
// failed write would otherwise be what ends it.
void IgnoreWriteSignals() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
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
  IgnoreWriteSignals();
  if (!FillClosedStandardDescriptors()) {
    std::fprintf(stderr, "%s: cannot open /dev/null for a closed standard stream: %s\n",
                 program_name, std::strerror(errno));
    return 1;
  }
  try {
    Result<std::string> folder = ProgramFolder();
    if (!folder) {
      std::fprintf(stderr, "%s: cannot find the program's folder: %s\n", program_name,
                   folder.error().message.c_str());
      return 1;
    }
    if (chdir(folder->c_str()) != 0) {
      std::fprintf(stderr, "%s: cannot enter the program's folder %s: %s\n", program_name,
                   folder->c_str(), std::strerror(errno));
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
