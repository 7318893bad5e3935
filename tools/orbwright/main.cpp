// Orbwright's entry point: the shared start-up around the application's main program.
#include <string>
#include <vector>

#include "orbwright/app.h"
#include "platform/startup.h"

namespace {

int OrbwrightMain(const std::vector<std::string>& /*args*/) { return orbwright::RunOrbwright(); }

}  // namespace

int main(int argc, char** argv) { return RunProgram("orbwright", argc, argv, OrbwrightMain); }
