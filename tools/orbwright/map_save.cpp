// T2DMap::Save: the glyphs of the map, one line per row between two empty lines, written to a
// new file named after the local date and time. An existing file is never replaced.
#include "orbwright/map.h"
#include "platform/core/datetime.h"
#include "platform/core/stream.h"

namespace orbwright {

Result<std::string> T2DMap::Save() const {
  const std::string stem = "map-" + FileNameStamp();
  const std::string extension = ".txt";

  // A failure names the file that failed: with a file of the second already there, that is the
  // "-2" one, not the file that was saved whole.
  auto failed = [](const std::string& name, const Error& error) {
    return WithContext("cannot save " + name, error);
  };

  Result<std::shared_ptr<TStream>> opened = TStream::WriteNew(stem, extension);
  if (!opened) return failed(TStream::FreeName(stem, extension), opened.error());
  TStream& out = **opened;
  // A map without cells still writes one (empty) line per row.
  const std::int32_t columns = tiles.empty() ? 0 : width;
  out.WriteLine("");
  for (std::int32_t y = 0; y < height; ++y) {
    std::string line;
    for (std::int32_t x = 0; x < columns; ++x) {
      if (const TileRef& tile = tiles(x, y)) line += tile->s;
    }
    out.WriteLine(line);
  }
  out.WriteLine("");
  Result<std::string> closed = out.Close();
  if (!closed) return failed(out.FailedName(), closed.error());
  return closed;
}

}  // namespace orbwright
