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
  argv.push_back(kHideProc +
                 " && export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" && " +
                 script);
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

}  // namespace fixtures
