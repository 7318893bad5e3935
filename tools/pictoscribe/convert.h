// The conversion run: every image named on the command line becomes a data file with a legend
// of the colours seen so far in the run.
#pragma once

#include <string>
#include <vector>

namespace pictoscribe {

// args[0] names the program; every further element is an image path, handled in order. Works in
// the current folder. Returns the exit code: 0, or 1 when a data file could not be written.
int RunPictoscribe(const std::vector<std::string>& args);

}  // namespace pictoscribe
