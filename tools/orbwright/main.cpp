// Orbwright's entry point: the shared start-up around the application's main program, and the
// program's one choice of window system, the SDL back end.
#include <string>
#include <vector>

#include "orbwright/app.h"
#include "platform/backends/sdl/sdl_backend.h"
#include "platform/core/startup.h"
#include "platform/window/graphics.h"

namespace {

int OrbwrightMain(const std::vector<std::string>& /*args*/) {
  SetBackendFactory(OpenSdlWindow);
  return orbwright::RunOrbwright();
}

}  // namespace

int main(int argc, char** argv) { return RunProgram("orbwright", argc, argv, OrbwrightMain); }
