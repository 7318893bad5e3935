// Pictoscribe: turns each image named on the command line into a data file of program source
// text in the program's own folder.
#include <malloc.h>

#include "pictoscribe/convert.h"
#include "platform/core/startup.h"

int main(int argc, char** argv) {
  // A console nobody reads and a file size limit show up as failed writes, which the run
  // reports, instead of ending the program in the middle of a data file: the shared start-up
  // (RunProgram) ignores SIGPIPE and SIGXFSZ for both programs.
  // Images up to a megapixel, one after another, reuse the memory the one before freed rather
  // than mapping fresh pages each time; up to 16 MiB of it is kept. Larger buffers are mapped
  // for their image alone and given back as soon as it is done.
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  mallopt(M_TRIM_THRESHOLD, 16 << 20);
  return RunProgram("pictoscribe", argc, argv, pictoscribe::RunPictoscribe);
}
