// The application shell: start-up in its fixed order and the frame with its nine phases.
#include "orbwright/app.h"

#include <cstdio>
#include <cstdlib>

#include "orbwright/views.h"
#include "platform/font/font.h"
#include "platform/window/graphics.h"
#include "platform/window/input.h"
#include "platform/core/random.h"
#include "platform/window/timer.h"

namespace orbwright {

namespace {

struct HelpLine {
  int y;
  const char* text;
};

constexpr HelpLine kHelpLines[] = {
    {10, "[space] changes viewmode"},
    {25, "[tab] autorotation"},
    {40, "[wasdqe] rotate"},
    {55, "[enter] generate new"},
    {70, "[F8] save"},
};

// Escape read from the input layer, not from keyHits: only presses since the sampler count.
// The close request is read only when Escape was not hit, so it stays for the next test.
bool ExitTest() {
  if (KeyHit(KEY_ESCAPE) != 0) return true;
  return AppTerminate() != 0;
}

}  // namespace

std::string GlyphFontPath() {
  const char* windir = std::getenv("windir");
  return std::string(windir ? windir : "") + "/fonts/" + "consola.ttf";
}

Result<void> StartUp(App& app) {
  SetAppTitle("Orbwright");
  // The frame loop needs a window to draw into and a timer to pace it; without either the
  // program cannot run, so start-up stops with the reason.
  auto graphics = GraphicsResult(app.screenWidth, app.screenHeight, 0, 60, 0);
  if (!graphics) return WithContext("cannot open the window", graphics.error());
  AutoMidHandle(true);
  SeedRnd(MilliSecs());
  auto timer = TTimer::CreateResult(59.0);
  if (!timer) return WithContext("cannot start the frame timer", timer.error());
  app.timer = std::move(*timer);
  SetBlend(ALPHABLEND);
  app.mouseButtons.assign(4, 0);
  app.mouseHits.assign(4, 0);
  app.keyHits.assign(256, 0);
  app.font16 = LoadImageFont(GlyphFontPath(), 16, SMOOTHFONT);
  app.font22 = LoadImageFont(GlyphFontPath(), 22, SMOOTHFONT);
  CreateViewState(app);
  return {};
}

void SampleInput(App& app) {
  app.frameMillis = MilliSecs();
  app.mousePosX = MouseX();
  app.mousePosY = MouseY();
  for (std::size_t i = 1; i < app.mouseHits.size(); ++i) {
    app.mouseHits[i] = MouseHit(static_cast<int>(i));
  }
  for (std::size_t i = 1; i < app.mouseButtons.size(); ++i) {
    app.mouseButtons[i] = MouseDown(static_cast<int>(i));
  }
  for (std::size_t i = 0; i < app.keyHits.size(); ++i) {
    app.keyHits[i] = KeyHit(static_cast<int>(i));
  }
}

void DrawHelpText() {
  SetImageFont(nullptr);
  SetScale(1, 1);
  SetColor(230, 230, 230);
  for (const HelpLine& line : kHelpLines) DrawText(line.text, 10, static_cast<float>(line.y));
}

void DrawFrame(App& app) {
  Cls();
  SampleInput(app);
  DrawHelpText();
  KeyCommands(app);
  HeldKeyTurning(app);
  DrawView(app);
  Flip(0);
}

bool EndFrame(App& app) {
  app.timer->Wait();
  return ExitTest();
}

bool RunFrame(App& app) {
  DrawFrame(app);
  return EndFrame(app);
}

int RunOrbwright() {
  App app;
  Result<void> started = StartUp(app);
  if (!started) {
    std::fprintf(stderr, "orbwright: %s\n", started.error().message.c_str());
    return 1;
  }
  while (!RunFrame(app)) {
  }
  return 0;
}

}  // namespace orbwright
