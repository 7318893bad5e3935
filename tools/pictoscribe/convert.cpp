// The run over the arguments and the conversion of one image. The image is decoded a block of
// rows at a time, each block's data lines written while it is fresh, and its values are counted
// by sorting them. The image's counts join the run's registry in place to write its legend, and
// leave it again when its data file could not be written, so such an image adds nothing. The
// last legend is kept as text while most of its lines carry over from image to image.
#include "pictoscribe/convert.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "pictoscribe/colour.h"
#include "pictoscribe/counting/counting.h"
#include "pictoscribe/data_file.h"
#include "pictoscribe/legend.h"
#include "platform/core/console.h"
#include "platform/core/datetime.h"
#include "platform/core/files.h"
#include "platform/image/pixmap.h"
#include "platform/core/stream.h"
#include "platform/core/text.h"

namespace pictoscribe {
namespace {

void PrintLoadFailure(const std::string& cmd) {
  Print("LoadPixmap Failed (" + std::to_string(FileType(cmd)) + ")");
}

void ReportDataFileFailure(const std::string& what, const std::string& name,
                           const std::string& reason) {
  std::fprintf(stderr, "pictoscribe: %s data file %s: %s\n", what.c_str(), name.c_str(),
               reason.c_str());
  std::fflush(stderr);
}

// Writes the data lines of `count` rows to `fileout`, when there is one. `lines` only grows, so
// its room is neither cleared nor faulted in again block after block.
void WriteDataLines(const std::uint32_t* rows, int count, int width, TStream* fileout,
                    std::string& lines) {
  if (!fileout) return;
  const std::size_t bytes = static_cast<std::size_t>(count) * (DataLineBytes(width) + 2);
  if (lines.size() < bytes) {
    // Room in powers of two, as appending would take: exact sizes, different for every image,
    // left gaps in the heap that later images faulted in afresh.
    lines.reserve(std::bit_ceil(bytes));
    lines.resize(bytes);
  }
  char* end = lines.data();
  for (int r = 0; r < count; ++r) {
    end = WriteDataLine(end, rows + static_cast<std::size_t>(r) * static_cast<std::size_t>(width), width);
    *end++ = '\r';
    *end++ = '\n';
  }
  fileout->Write(std::string_view(lines.data(), bytes));
}

// Whether the legend of the registry, into which `image` has just been added, is worth keeping
// as text: most of its lines came from earlier images, and it is not too long to hold.
bool WorthKeeping(const ColourCounts& registry, const ColourCounts& image) {
  return registry.size() <= sizes::kMostKeptLegendLines && 2 * image.size() <= registry.size();
}

// Writes the rest of the data file, its legend listing the registry with the image's counts
// added, and publishes it under the name it returns. When it could not be written, nothing of it
// is left behind and the registry is as it was. `text` holds the registry's legend, or is brought
// to hold it where that pays (`more` tells whether further images follow).
Result<std::string> FinishDataFile(TStream& fileout, ColourCounts image, LegendText& text, bool more) {
  // The first image's list becomes the registry as it is: a copy would be held beside it.
  const bool first = TColor::colorMap.Empty();
  try {
    fileout.WriteLine("");
    fileout.WriteLine("Rem Colors: ");
    if (first) {
      TColor::colorMap.Replace(std::move(image));
    } else {
      TColor::colorMap.AddImage(image);
    }
  } catch (const std::bad_alloc&) {
    return SystemError(ENOMEM);
  }
  const ColourCounts& registry = TColor::colorMap.Counts();
  try {
    if (first || !WorthKeeping(registry, image)) {
      text.Release();
    } else if (text.Held()) {
      text.Update(registry, image);
    } else if (more) {
      text.Build(registry);
    }
  } catch (const std::bad_alloc&) {
    text.Release();  // the legend is formatted as it goes instead
  }
  Result<std::string> written = Error{ErrorKind::OutOfMemory, ""};
  try {
    if (text.Held()) {
      fileout.Write(text.FileLines());
    } else {
      WriteLegend(registry, fileout);
    }
    fileout.WriteLine("EndRem");
    written = fileout.Close();
  } catch (const std::bad_alloc&) {
    written = SystemError(ENOMEM);  // the unfinished file goes with its stream
  }
  if (!written) {
    if (first) {
      TColor::colorMap.Clear();
    } else {
      TColor::colorMap.RemoveImage(image);
    }
    text.Drop();
  }
  return written;
}

// Converts one argument. False when its data file could not be written. Memory running short
// while the image decodes and is counted fails its load; later, it fails its data file.
bool ConvertImage(const std::string& cmd, LegendText& text, bool more) {
  Print();
  Print(cmd);
  std::string fileName = StripDir(cmd);
  std::string stem = DataFileStem(fileName, FileNameStamp());
  std::optional<Error> create_error;
  std::shared_ptr<TStream> fileout;
  ColourCounts image;
  bool loaded = false;
  try {
    Result<std::unique_ptr<PixmapReader>> opened = OpenPixmap(cmd);
    if (opened) {
      // The file is written while the image decodes. Where it cannot be created the image is
      // still decoded to the end: an image that does not load is reported as such first.
      Result<std::shared_ptr<TStream>> created = TStream::WriteNew(stem, ".bmx");
      if (created) {
        fileout = std::move(created).value();
        fileout->WriteLine(LabelLine(fileName));
      } else {
        create_error = created.error();
      }
      PixmapReader& pix = **opened;
      std::string lines;
      loaded = DecodeAndCount(
          pix,
          [&](const std::uint32_t* rows, int count) {
            WriteDataLines(rows, count, pix.Width(), fileout.get(), lines);
          },
          image);
    }
  } catch (const std::bad_alloc&) {
    loaded = false;
  }
  if (!loaded) {
    PrintLoadFailure(cmd);  // an unfinished data file is dropped with its stream
    return true;
  }
  Print(fileName + " ...");
  if (!fileout) {
    ReportDataFileFailure("cannot create", TStream::FreeName(stem, ".bmx"),
                          create_error->message);
    return false;
  }
  Result<std::string> written = FinishDataFile(*fileout, std::move(image), text, more);
  if (!written) {
    const std::string failed = fileout->FailedName();
    fileout.reset();
    ReportDataFileFailure("could not write", failed, written.error().message);
    return false;
  }
  // Published: the console shows the legend.
  try {
    if (text.Held()) {
      PrintLines(text.ConsoleLines());
    } else {
      PrintLegend(TColor::colorMap.Counts());
    }
  } catch (const std::bad_alloc&) {
    // The file and the registry are whole; only these console lines are lost.
  }
  return true;
}

}  // namespace

int RunPictoscribe(const std::vector<std::string>& args) {
  bool all_written = true;
  LegendText text;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (!ConvertImage(args[i], text, i + 1 < args.size())) all_written = false;
  }
  Print("-Done-");
  Input(">");
  return all_written ? 0 : 1;
}

}  // namespace pictoscribe
