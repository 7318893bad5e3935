// Program start-up shared by both programs: SIGPIPE and SIGXFSZ are ignored (a write to a
// console nobody reads or past the file size limit fails with EPIPE or EFBIG instead of ending
// the program), closed standard streams are opened onto /dev/null, the program's own folder
// becomes the working folder (found through /proc/self/exe, or without /proc from the path the
// program was started by), and an exception that nothing caught is reported in one line on
// stderr with exit code 1.
#pragma once

#include <string>
#include <vector>

using ProgramMain = int (*)(const std::vector<std::string>& args);

// args[0] names the program itself, as in argv. Returns the exit code.
int RunProgram(const char* program_name, int argc, char** argv, ProgramMain main);
