// T2DMap::Save: the stamped file name, the bytes of the file (CR LF, the empty first and last
// lines, rows top first), and never replacing a file that is already there.
#include "orbwright/map.h"

#include <gtest/gtest.h>

#include <fstream>

#include "orbwright/builtin_grids.h"
#include "orbwright/save_folder.h"

namespace orbwright {
namespace {

// Expected file bytes are an empty first line, each row ended by CR LF, and an empty last line; 32
// rows of 64 give 2 + 32 × 66 + 2 = 2116 bytes.
std::string Lines(const std::vector<std::string>& rows) {
  std::string bytes = "\r\n";
  for (const std::string& row : rows) bytes += row + "\r\n";
  return bytes + "\r\n";
}

class MapSaveTest : public SaveFolderTest {
 protected:
  // Saves and checks the name against the clock around the call; gives the file's bytes.
  std::string SaveAndRead(const T2DMap& map) {
    // The clock read before and after brackets the save, and StampsBetween gives every stamp in
    // that span, so a second ticking over mid-save still matches.
    const std::time_t before = std::time(nullptr);
    Result<std::string> saved = map.Save();
    const std::time_t after = std::time(nullptr);
    // On failure the error is reported and empty bytes returned, so the caller's comparison fails
    // rather than reading a file that was never written.
    if (!saved) {
      ADD_FAILURE() << saved.error().message;
      return {};
    }
    std::set<std::string> names;
    for (const std::string& stamp : StampsBetween(before, after)) {
      names.insert("map-" + stamp + ".txt");
    }
    EXPECT_TRUE(names.count(*saved)) << *saved << " is not stamped with the save time";
    // Exactly one file in the folder: nothing temporary is left beside the saved one.
    EXPECT_EQ(Names(), std::vector<std::string>{*saved}) << "one file, nothing else";
    return ReadFile(*saved);
  }
};

TEST_F(MapSaveTest, NewMapSaves2116BytesOfRowsBetweenEmptyLines) {
  std::string bytes = SaveAndRead(*T2DMap::Create(64, 32));
  EXPECT_EQ(bytes.size(), 2116u);
  EXPECT_EQ(bytes, Lines(std::vector<std::string>(32, std::string(64, 'X'))));
}

TEST_F(MapSaveTest, EarthMapSavesItsRowsTopFirst) {
  auto map = T2DMap::Create(64, 32);
  map->Earth();
  std::string bytes = SaveAndRead(*map);
  EXPECT_EQ(bytes, Lines(std::vector<std::string>(kEarthGrid.begin(), kEarthGrid.end())));
  // The first 200 bytes, 2 + 3 × 66, hold the empty line, the two ice rows and then a water row,
  // so row 0 is written first.
  EXPECT_EQ(bytes.substr(0, 2 + 66 * 3),
            "\r\n" + std::string(64, '=') + "\r\n" + std::string(64, '=') + "\r\n" +
                std::string(64, '~') + "\r\n");
}

TEST_F(MapSaveTest, TestMapSavesItsGrid) {
  auto map = T2DMap::Create(64, 32);
  map->Test();
  EXPECT_EQ(SaveAndRead(*map),
            Lines(std::vector<std::string>(kTestGrid.begin(), kTestGrid.end())));
}

TEST_F(MapSaveTest, FilledMapSavesOneGlyphEverywhere) {
  auto map = T2DMap::Create(64, 32);
  // A tile without a colour still saves; only its glyph goes into the file.
  map->Fill(TTile::Create("~", nullptr));
  EXPECT_EQ(SaveAndRead(*map), Lines(std::vector<std::string>(32, std::string(64, '~'))));
}

TEST_F(MapSaveTest, MapWithoutCellsSavesItsEmptyLines) {
  EXPECT_EQ(SaveAndRead(*T2DMap::Create(0, 5)), Lines(std::vector<std::string>(5)))
      << "one empty line per row";
  // The second save must again find a folder holding only its own file, so the first file is
  // removed.
  std::filesystem::remove(Names().front());
  EXPECT_EQ(SaveAndRead(*T2DMap::Create(5, 0)), "\r\n\r\n") << "no rows";
}

TEST_F(MapSaveTest, SavingTwiceKeepsBothFiles) {
  auto map = T2DMap::Create(64, 32);
  Result<std::string> first = map->Save();
  map->Earth();
  Result<std::string> second = map->Save();
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  EXPECT_EQ(Names().size(), 2u);
  // substr(2, 64) skips the empty first line to row 0: the new map's 'X' row, then Earth's ice
  // row.
  EXPECT_EQ(ReadFile(*first).substr(2, 64), std::string(64, 'X')) << "not replaced";
  EXPECT_EQ(ReadFile(*second).substr(2, 64), std::string(64, '='));
}

TEST_F(MapSaveTest, TakenNamesGetTheNextFreeNumber) {
  // Every name the save could take in the next minute is already there, so it must number.
  const std::time_t now = std::time(nullptr);
  // Both the bare and the '-2' names are taken for every stamp of the next minute, so the save
  // must fall through to '-3'.
  const std::set<std::string> stamps = StampsBetween(now, now + 60);
  for (const char* suffix : {"", "-2"}) {
    for (const std::string& stamp : stamps) {
      std::ofstream("map-" + stamp + suffix + ".txt", std::ios::binary) << "old";
    }
  }
  const std::size_t before = Names().size();
  Result<std::string> saved = T2DMap::Create(64, 32)->Save();
  ASSERT_TRUE(saved) << saved.error().message;
  const std::string& name = *saved;
  // The sample name fixes only the length, 'map-', a 20-character stamp and '-3.txt'; characters 4
  // to 23 must be one of the taken stamps.
  ASSERT_EQ(name.size(), std::string("map-05-Jun-2016-09-03-07-3.txt").size());
  EXPECT_EQ(name.substr(name.size() - 6), "-3.txt");
  EXPECT_TRUE(stamps.count(name.substr(4, 20))) << name;
  EXPECT_EQ(ReadFile(name).size(), 2116u);
  EXPECT_EQ(Names().size(), before + 1);
  for (const std::string& stamp : stamps) {
    EXPECT_EQ(ReadFile("map-" + stamp + ".txt"), "old");
    EXPECT_EQ(ReadFile("map-" + stamp + "-2.txt"), "old");
  }
}

}  // namespace
}  // namespace orbwright
