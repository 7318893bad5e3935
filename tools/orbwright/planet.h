// TPoint and TPlanet: the globe, one glyph per map cell on the unit sphere, turned about the
// fixed screen axes and drawn in parallel projection with each glyph scaled by its depth.
#pragma once

#include <memory>
#include <vector>

#include "orbwright/map.h"
#include "orbwright/tile.h"

namespace orbwright {

// Coordinates in globe radii: x to the right, y downwards, z towards the viewer.
// A point is visible when z is 0 or more; z is also its glyph's drawing scale.
class TPoint {
 public:
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  std::shared_ptr<TTile> tile;

  static std::shared_ptr<TPoint> Create(float x, float y, float z, std::shared_ptr<TTile> tile);

  // Rotations about the screen axes by an angle in degrees; a positive TurnX moves the front
  // point up, TurnY moves it left, TurnZ turns the picture clockwise.
  void TurnX(float degrees);
  void TurnY(float degrees);
  void TurnZ(float degrees);

  // Sets the scale to (z, z) and draws the tile at (cx + x * r, cy + y * r), unless z < 0.
  void Draw(float cx, float cy, float r) const;
};

using PointRef = std::shared_ptr<TPoint>;

class TPlanet {
 public:
  // Point of cell (x, y) at index y * width + x.
  std::vector<PointRef> points;

  // One point per cell, tilted by 80 degrees about x so that the north pole is near the top.
  // A map without cells gives a globe without points.
  static std::shared_ptr<TPlanet> Create(const T2DMap& map);
  // n points of a Fibonacci lattice about the y axis, each with a grey "X" tile of its own.
  static std::vector<PointRef> FibonacciSphere(int n);

  // Turns every point about x, then y, then z (degrees).
  void Turn(float aboutX, float aboutY, float aboutZ);
  // Draws the front half; the scale, colour and alpha stay those of the last point drawn.
  void Draw(float cx, float cy, float r) const;
};

}  // namespace orbwright
