// The run over the arguments and the conversion of one image. An image's pixel counts go to a
// tally of its own and join the run's registry only once its data file is published, so an
// image whose file could not be written adds nothing.
#include "pictoscribe/convert.h"

#include <cstdio>
#include <memory>

#include "pictoscribe/colour.h"
#include "pictoscribe/data_file.h"
#include "pictoscribe/legend.h"
#include "pictoscribe/row_pipeline.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/pixmap.h"
#include "platform/stream.h"
#include "platform/text.h"

namespace {

void PrintLoadFailure(const std::string& cmd) {
  Print("LoadPixmap Failed (" + std::to_string(FileType(cmd)) + ")");
}

void ReportDataFileFailure(const std::string& what, const std::string& name,
                           const std::string& reason) {
  FlushConsole();  // keep the console's lines in order with this one
  std::fprintf(stderr, "pictoscribe: %s data file %s: %s\n", what.c_str(), name.c_str(),
               reason.c_str());
  std::fflush(stderr);
}

// Converts one argument. False when its data file could not be written.
bool ConvertImage(const std::string& cmd) {
  Print();
  Print(cmd);
  Result<std::unique_ptr<PixmapReader>> opened = OpenPixmap(cmd);
  if (!opened) {
    PrintLoadFailure(cmd);
    return true;
  }
  PixmapReader& pix = **opened;
  const int width = pix.Width();
  std::string fileName = StripDir(cmd);
  std::string stem = DataFileStem(fileName, DateStamp());
  std::string name = stem + ".bmx";

  // The file is written while the image decodes. Where it cannot be created the image is still
  // decoded to the end: an image that does not load is reported as such first.
  Result<std::shared_ptr<TStream>> created = TStream::WriteNew(stem, ".bmx");
  std::shared_ptr<TStream> fileout = created ? *created : nullptr;
  if (fileout) fileout->WriteLine(LabelLine(fileName));
  // Two readers of every decoded block: this thread writes the codes, another counts.
  TColorMap tally;
  std::string line;
  auto write_codes = [&](const std::uint32_t* rows, int count) {
    if (!fileout) return;
    for (int y = 0; y < count; ++y) {
      line.clear();
      AppendDataLine(line, rows + static_cast<std::size_t>(y) * static_cast<std::size_t>(width), width);
      fileout->WriteLine(line);
    }
  };
  auto count_colours = [&](const std::uint32_t* rows, int count) {
    const std::uint32_t* end = rows + static_cast<std::size_t>(count) * static_cast<std::size_t>(width);
    for (const std::uint32_t* p = rows; p != end; ++p) tally.Add(*p);
  };
  bool loaded = DecodeInBlocks(pix, {write_codes, count_colours});
  if (!loaded) {
    PrintLoadFailure(cmd);  // the unfinished data file is dropped with its stream
    return true;
  }
  Print(fileName + " ...");
  if (!fileout) {
    ReportDataFileFailure("cannot create", name, created.error().message);
    return false;
  }
  fileout->WriteLine("");
  fileout->WriteLine("Rem Colors: ");
  tally.Settle();
  WriteLegend(TColor::colorMap, tally, *fileout);
  fileout->WriteLine("EndRem");
  Result<std::string> written = fileout->Close();
  if (!written) {
    ReportDataFileFailure("could not write", name, written.error().message);
    return false;
  }
  TColor::colorMap.MergeFrom(tally);
  return true;
}

}  // namespace

int RunPictoscribe(const std::vector<std::string>& args) {
  bool all_written = true;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (!ConvertImage(args[i])) all_written = false;
  }
  Print("-Done-");
  Input(">");
  return all_written ? 0 : 1;
}
