// The run over the arguments and the conversion of one image. The image is decoded a block of
// rows at a time into one buffer, each block's data lines written while it is fresh; the buffer's
// values are then counted by sorting them. The image's counts join the run's registry only once
// its data file is published, so an image whose file could not be written adds nothing.
#include "pictoscribe/convert.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "pictoscribe/colour.h"
#include "pictoscribe/colour_counts.h"
#include "pictoscribe/data_file.h"
#include "pictoscribe/legend.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/pixmap.h"
#include "platform/stream.h"
#include "platform/text.h"

namespace {

constexpr int kBlockPixels = 1 << 16;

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

// Decodes every row into `pixels`, writing the data lines of each block of rows to `fileout`
// when there is one. False when the image does not decode.
bool DecodeAndWriteRows(PixmapReader& pix, std::vector<std::uint32_t>& pixels, TStream* fileout) {
  const auto width = static_cast<std::size_t>(pix.Width());
  const int block_rows = std::max(1, kBlockPixels / pix.Width());
  std::string lines;
  for (int y = 0; y < pix.Height(); y += block_rows) {
    int rows = std::min(block_rows, pix.Height() - y);
    const std::uint32_t* block = pixels.data() + static_cast<std::size_t>(y) * width;
    if (!pix.ReadRows(pixels.data() + static_cast<std::size_t>(y) * width, rows)) return false;
    if (!fileout) continue;
    lines.clear();
    for (int r = 0; r < rows; ++r) {
      AppendDataLine(lines, block + static_cast<std::size_t>(r) * width, pix.Width());
      lines += "\r\n";
    }
    fileout->Write(lines);
  }
  return true;
}

// Converts one argument. False when its data file could not be written.
bool ConvertImage(const std::string& cmd) {
  Print();
  Print(cmd);
  PixmapReaderResult opened = OpenPixmap(cmd);
  if (!opened.reader) {
    PrintLoadFailure(cmd);
    return true;
  }
  PixmapReader& pix = *opened.reader;
  std::string fileName = StripDir(cmd);
  std::string stem = DataFileStem(fileName, DateStamp());
  std::string name = stem + ".bmx";

  // The file is written while the image decodes. Where it cannot be created the image is still
  // decoded to the end: an image that does not load is reported as such first.
  std::string create_error;
  std::shared_ptr<TStream> fileout = TStream::WriteNew(stem, ".bmx", &create_error);
  if (fileout) fileout->WriteLine(LabelLine(fileName));
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(pix.Width()) *
                                    static_cast<std::size_t>(pix.Height()));
  if (!DecodeAndWriteRows(pix, pixels, fileout.get())) {
    PrintLoadFailure(cmd);  // the unfinished data file is dropped with its stream
    return true;
  }
  opened.reader.reset();
  Print(fileName + " ...");
  if (!fileout) {
    ReportDataFileFailure("cannot create", name, create_error);
    return false;
  }
  fileout->WriteLine("");
  fileout->WriteLine("Rem Colors: ");
  ColourCounts legend = SumCounts(TColor::colorMap.Counts(), CountColours(std::move(pixels)));
  WriteLegend(legend, *fileout);
  fileout->WriteLine("EndRem");
  WriteResult written = fileout->Close();
  if (!written.ok) {
    ReportDataFileFailure("could not write", name, written.error);
    return false;
  }
  TColor::colorMap.Replace(std::move(legend));
  PrintLegend(TColor::colorMap.Counts());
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
