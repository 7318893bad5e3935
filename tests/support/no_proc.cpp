// Hiding /proc with unshare(1) and a tmpfs mounted over it.
#include "support/no_proc.h"

#include <cstdlib>

namespace fixtures {

namespace {

const std::vector<std::string> kUnshare = {"unshare", "--mount", "--propagation", "private",
                                           "sh", "-c"};
const std::string kHideProc = "mount -t tmpfs none /proc";

}  // namespace

std::string WhyProcCannotBeHidden() {
#if defined(__SANITIZE_ADDRESS__)
  // Its options (ASAN_OPTIONS too) come from /proc/self/environ, and its leak check at exit
  // needs /proc/PID/task: without /proc it fails the run whatever the program does.
  return "the AddressSanitizer runtime of this build cannot run without /proc";
#endif
  if (std::system("command -v unshare >/dev/null 2>&1") != 0) {
    return "unshare is not installed (Debian package util-linux)";
  }
  std::string check;
  for (const std::string& word : kUnshare) check += word + " ";
  check += "'" + kHideProc + " && test ! -e /proc/self' >/dev/null 2>&1";
  if (std::system(check.c_str()) != 0) {
    return "/proc cannot be hidden in a new mount namespace: that needs root or CAP_SYS_ADMIN";
  }
  return "";
}

std::vector<std::string> WithoutProc(const std::string& script,
                                     const std::vector<std::string>& args) {
  std::vector<std::string> argv = kUnshare;
  argv.push_back(kHideProc + " && " + script);
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

}  // namespace fixtures
