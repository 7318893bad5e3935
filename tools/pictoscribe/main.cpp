// Pictoscribe: turns each image named on the command line into a data file of program source
// text in the program's own folder.
#include <csignal>

#include "pictoscribe/convert.h"
#include "platform/startup.h"

int main(int argc, char** argv) {
  // A console nobody reads and a file size limit show up as failed writes, which the run
  // reports, instead of ending the program in the middle of a data file.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  return RunProgram("pictoscribe", argc, argv, RunPictoscribe);
}
