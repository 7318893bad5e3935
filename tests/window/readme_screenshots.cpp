// Takes the README's pictures of Orbwright's three views as the window tests see them: a private
// Xvfb, the program without its glyph font, Space between the views, each picture recognised as
// its view before it is written. Usage: window_readme_screenshots FOLDER (writes view-N.png).
#include <cstdio>

#include "orbwright_screen.h"
#include "x_session.h"

using namespace window_test;

namespace {

int Fail(const std::string& why) {
  std::fprintf(stderr, "window_readme_screenshots: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return Fail("usage: window_readme_screenshots FOLDER");
  const std::string folder = argv[1];
  std::string whyNot;
  std::unique_ptr<XServer> server = XServer::Start(whyNot);
  if (!server) return Fail(whyNot);
  std::unique_ptr<ChildProcess> program = server->StartProgram(ORBWRIGHT_PROGRAM, {"windir"});
  if (!program) return Fail("the program did not start");
  const std::string window = server->WaitForWindow("^Orbwright$", kPatience);
  if (window.empty()) return Fail("no window named Orbwright: " + program->Stderr());
  server->Focus(window);
  // The start view first, then one Space for each of the other two.
  for (int view : {1, 2, 0}) {
    if (view != 1) server->Key("space");
    std::optional<Image> shot = WaitForViewOnScreen(*server, window, view);
    if (!shot) return Fail("view " + std::to_string(view) + " did not show");
    const std::string path = folder + "/view-" + std::to_string(view) + ".png";
    if (!WritePng(*shot, path)) return Fail("cannot write " + path);
    std::printf("%s\n", path.c_str());
  }
  server->Key("Escape");
  std::optional<int> code = program->WaitExit(kPatience);
  if (code != 0) return Fail("the program did not end with 0: " + program->Stderr());
  return 0;
}
