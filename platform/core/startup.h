// Program start-up shared by both programs: closed standard streams are opened onto /dev/null,
// the program's own folder becomes the working folder, and an exception that nothing caught is
// reported in one line on stderr with exit code 1.
#pragma once

#include <string>
#include <vector>

using ProgramMain = int (*)(const std::vector<std::string>& args);

// args[0] names the program itself, as in argv. Returns the exit code.
int RunProgram(const char* program_name, int argc, char** argv, ProgramMain main);
