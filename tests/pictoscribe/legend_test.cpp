// The legend: every entry of a list in order, the same lines on the console and (behind a TAB)
// in the data file, however many entries there are.
#include "pictoscribe/legend.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <random>
#include <unistd.h>

#include "pictoscribe/data_file.h"
#include "platform/core/stream.h"
#include "support/image_fixtures.h"

namespace {

struct Written {
  std::string console;
  std::string file;
};

// Writes the legend to a data file and prints it, standard output sent to a file meanwhile.
Written Legend(const ColourCounts& counts) {
  fixtures::TempFolder folder;
  std::string console_path = (folder / "console").string();
  std::fflush(stdout);
  int saved = dup(STDOUT_FILENO);
  int console = open(console_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(console, STDOUT_FILENO);
  close(console);
  std::shared_ptr<TStream> out = TStream::WriteNew((folder / "legend").string(), ".bmx").value();
  WriteLegend(counts, *out);
  Result<std::string> result = out->Close();
  PrintLegend(counts);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  EXPECT_TRUE(result) << result.error().message;
  return {fixtures::ReadFile(console_path), result ? fixtures::ReadFile(*result) : ""};
}

TEST(Legend, ListsEveryEntryInOrderOnBothOutputs) {
  // A few entries, and enough for the blocks to be formatted side by side.
  for (std::size_t size : {std::size_t{3}, std::size_t{400000}}) {
    std::mt19937 random(99);
    ColourCounts counts;
    std::string console;
    std::string file;
    std::uint32_t argb = 0;
    for (std::size_t i = 0; i < size; ++i) {
      argb += 1 + random() % 10000;  // across the signed and unsigned halves, below 2^32
      std::uint64_t count = i % 1000 == 0 ? 0x1FFFFFFFFull : 1 + random() % 3;
      counts.values.push_back(argb);
      counts.counts.push_back(count);
      std::string text;
      AppendLegendText(text, argb, count);
      console += text + "\r\n";
      file += "\t" + text + "\r\n";
    }
    Written written = Legend(counts);
    EXPECT_EQ(written.console, console) << size << " entries";
    EXPECT_EQ(written.file, file) << size << " entries";
  }
}

TEST(Legend, EmptyListListsNothing) {
  Written written = Legend(ColourCounts());
  EXPECT_EQ(written.console, "");
  EXPECT_EQ(written.file, "");
}

}  // namespace
