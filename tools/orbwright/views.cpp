// The view phases: key commands, held-key turning and drawing the current view, on the map,
// globe and view state kept in App.
#include "orbwright/views.h"

#include <cstdio>

#include "orbwright/map.h"
#include "orbwright/planet.h"
#include "platform/window/graphics.h"
#include "platform/window/input.h"

namespace orbwright {
namespace {

bool Hit(const App& app, int key) { return app.keyHits[static_cast<std::size_t>(key)] > 0; }

// The map's cells hold new tiles after a preset or a generation; the globe shares the old
// ones, so it is built anew, which also returns it to its start orientation.
void RebuildGlobe(App& app) { app.planet = TPlanet::Create(*app.map); }

// The program goes on after a failed save; the user learns of it from one line on stderr.
void SaveMap(const T2DMap& map) {
  if (Result<std::string> saved = map.Save(); !saved) {
    std::fprintf(stderr, "orbwright: %s\n", saved.error().message.c_str());
  }
}

// Each held key turns the globe by turnStep about one axis, in this order.
struct TurningKey {
  int key;
  float x, y, z;  // the sign of the turn about each axis
};

constexpr TurningKey kTurningKeys[] = {
    {KEY_W, +1, 0, 0}, {KEY_S, -1, 0, 0}, {KEY_A, 0, -1, 0},
    {KEY_D, 0, +1, 0}, {KEY_Q, 0, 0, +1}, {KEY_E, 0, 0, -1},
};

void AutoRotate(App& app) {
  if (app.autoRotate != 0) app.planet->Turn(app.autoTurnX, app.autoTurnY, app.autoTurnZ);
}

// Int() of a product formed in double from a single-precision constant, truncated: 600 * 0.45f
// is 269.99999..., so the map of view 2 starts at 269.
int ScreenFraction(int length, float fraction) {
  return static_cast<int>(static_cast<double>(length) * static_cast<double>(fraction));
}

}  // namespace

void CreateViewState(App& app) {
  app.viewMode = view_mode::kGlobe;
  app.map = T2DMap::Create(64, 32);
  app.map->Earth();
  app.planet = TPlanet::Create(*app.map);
  app.turnStep = 0.5f;
  app.autoRotate = 0;
  app.autoTurnX = 0.0f;
  app.autoTurnY = 0.3f;
  app.autoTurnZ = 0.0f;
}

void KeyCommands(App& app) {
  if (Hit(app, KEY_SPACE)) app.viewMode = (app.viewMode + 1) % view_mode::kCount;
  if (Hit(app, KEY_TAB)) app.autoRotate ^= 1;
  if (Hit(app, KEY_F1)) {
    app.map->Earth();
    RebuildGlobe(app);
  }
  if (Hit(app, KEY_F2)) {
    app.map->Test();
    RebuildGlobe(app);
  }
  if (Hit(app, KEY_ENTER)) {
    app.map->Generate(-1);
    RebuildGlobe(app);
  }
  if (Hit(app, KEY_F8)) SaveMap(*app.map);
}

void HeldKeyTurning(App& app) {
  for (const TurningKey& turning : kTurningKeys) {
    if (KeyDown(turning.key) == 0) continue;
    app.planet->Turn(turning.x * app.turnStep, turning.y * app.turnStep,
                     turning.z * app.turnStep);
  }
}

void DrawView(App& app) {
  switch (app.viewMode) {
    case view_mode::kFlatMap:
      // The help text has set scale 1 earlier in this frame.
      SetImageFont(nullptr);
      app.map->Draw(80, ScreenFraction(app.screenHeight, 0.2f), 10);
      break;
    case view_mode::kGlobe:
      SetImageFont(app.font22);
      AutoRotate(app);
      app.planet->Draw(static_cast<float>(app.screenWidth / 2),
                       static_cast<float>(app.screenHeight / 2), 250.0f);
      break;
    case view_mode::kGlobeAboveMap:
      SetImageFont(app.font16);
      AutoRotate(app);
      app.planet->Draw(static_cast<float>(app.screenWidth / 2),
                       static_cast<float>(static_cast<double>(app.screenHeight) * 0.225f), 130.0f);
      // The globe left the scale at its last glyph's depth.
      SetImageFont(nullptr);
      SetScale(1, 1);
      app.map->Draw(80, ScreenFraction(app.screenHeight, 0.45f), 10);
      break;
    default:
      break;
  }
}

}  // namespace orbwright
