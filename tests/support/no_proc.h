// Running a program as in a container or chroot without /proc: in a mount namespace of its own,
// with an empty file system mounted over /proc, which needs root (or CAP_SYS_ADMIN).
#pragma once

#include <string>
#include <vector>

namespace fixtures {

// Why /proc cannot be hidden from a program of this build here; empty when it can.
std::string WhyProcCannotBeHidden();

// The command line (argv) that runs the shell `script` with /proc hidden; `args` become its $0,
// $1, ...
std::vector<std::string> WithoutProc(const std::string& script,
                                     const std::vector<std::string>& args);

}  // namespace fixtures
