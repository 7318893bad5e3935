// The fixture of the view-phase tests: Orbwright started on the recording back end in a fresh
// working folder (where F8 saves), with keys hit or held before a frame, and helpers that read
// the map, the globe and the drawing calls of the frame's view.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "orbwright/app.h"
#include "orbwright/builtin_grids.h"
#include "orbwright/map.h"
#include "orbwright/planet.h"
#include "orbwright/save_folder.h"
#include "orbwright/views.h"
#include "platform/font/font.h"
#include "platform/font/default_font_data.h"
#include "platform/window/input.h"
#include "platform/core/random.h"
#include "platform/testing/recording_backend.h"

namespace orbwright::views_test {

using Grid = std::vector<std::string>;
using Coordinates = std::vector<std::array<float, 3>>;

// One call of TPlanet::Turn.
struct Turn {
  float x, y, z;
};

inline Grid GridOf(const T2DMap& map) {
  Grid rows;
  for (int y = 0; y < map.height; ++y) {
    std::string row;
    for (int x = 0; x < map.width; ++x) row += map.tiles(x, y)->s;
    rows.push_back(row);
  }
  return rows;
}

inline Grid GridOf(const std::array<std::string_view, 32>& rows) {
  return Grid(rows.begin(), rows.end());
}

// What Enter gives after SeedRnd(seed): the same generator run on a map of its own.
inline Grid GeneratedGrid(int seed) {
  SeedRnd(seed);
  auto map = T2DMap::Create(64, 32);
  map->Generate(-1);
  return GridOf(*map);
}

// The bytes of a saved map: an empty line, one line per row, an empty line, all CR LF.
inline std::string SavedBytes(const Grid& rows) {
  std::string bytes = "\r\n";
  for (const std::string& row : rows) bytes += row + "\r\n";
  return bytes + "\r\n";
}

inline Coordinates CoordinatesOf(const TPlanet& planet) {
  Coordinates points;
  for (const PointRef& p : planet.points) points.push_back({p->x, p->y, p->z});
  return points;
}

// A globe built from `map`, in the start orientation, then turned by each turn in order.
inline Coordinates TurnedGlobe(const T2DMap& map, std::initializer_list<Turn> turns) {
  auto planet = TPlanet::Create(map);
  for (const Turn& t : turns) planet->Turn(t.x, t.y, t.z);
  return CoordinatesOf(*planet);
}

// The program after start-up, its random numbers seeded with kSeed and both glyph fonts loaded
// (made from the built-in font file), so that the tests can tell them from the default font.
class ViewsTest : public SaveFolderTest {
 protected:
  static constexpr int kSeed = 20160605;
  // Calls of a frame before the view: Cls, then the help text's font, scale, colour and five
  // lines.
  static constexpr std::size_t kCallsBeforeView = 9;

  void SetUp() override {
    SaveFolderTest::SetUp();
    Result<void> started = StartUp(app);
    ASSERT_TRUE(started) << started.error().message;
    app.font16 = LoadImageFontFromMemory(DefaultFontData(), 16, SMOOTHFONT);
    app.font22 = LoadImageFontFromMemory(DefaultFontData(), 22, SMOOTHFONT);
    ASSERT_NE(app.font16, nullptr);
    ASSERT_NE(app.font22, nullptr);
    SeedRnd(kSeed);
  }

  // A press and a release: one hit, and the key is not held in the frame.
  void Hit(int key) {
    recorder->Press(key);
    recorder->Release(key);
  }
  void Hit(std::initializer_list<int> keys) {
    for (int key : keys) Hit(key);
  }
  void Hold(int key) { recorder->Press(key); }
  void Release(int key) { recorder->Release(key); }

  // One frame from clearing to presenting, with only its own drawing calls kept.
  void Frame() {
    recorder->calls.clear();
    DrawFrame(app);
  }

  // The frame's calls between the help text and the present.
  std::vector<DrawCall> ViewCalls() {
    const std::vector<DrawCall>& calls = recorder->calls;
    EXPECT_GE(calls.size(), kCallsBeforeView + 1);
    EXPECT_EQ(calls.back().op, DrawCall::Op::Flip);
    if (calls.size() < kCallsBeforeView + 1) return {};
    return std::vector<DrawCall>(calls.begin() + kCallsBeforeView, calls.end() - 1);
  }

  // The map files in the working folder, each file's bytes.
  std::vector<std::string> SavedFiles() const {
    std::vector<std::string> files;
    for (const std::string& name : Names()) files.push_back(ReadFile(folder_ / name));
    return files;
  }

  ScopedRecorder recorder;
  App app;
};

}  // namespace orbwright::views_test
