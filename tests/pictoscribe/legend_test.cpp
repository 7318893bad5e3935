// The legend: every entry of a list in order, the same lines on the console and (behind a TAB)
// in the data file, however many entries there are.
#include "pictoscribe/legend.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <random>
#include <unistd.h>

#include "pictoscribe/counting/colour_counts.h"
#include "pictoscribe/data_file.h"
#include "platform/core/stream.h"
#include "support/image_fixtures.h"

namespace pictoscribe {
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

// The legend of a list formatted plainly, line by line: the console's lines, or the file's.
std::string Plain(const ColourCounts& counts, bool tab) {
  std::string out;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    if (tab) out += '\t';
    AppendLegendText(out, counts.values[i], counts.counts[i]);
    out += "\r\n";
  }
  return out;
}

// A list of `n` values drawn from `pool` values spread over the whole 32 bits (so they are
// shared between lists), with counts of 1 to 3 digits and now and then past 32 bits.
ColourCounts Image(std::mt19937& random, std::size_t n, std::uint32_t pool) {
  std::vector<std::uint32_t> values;
  for (std::size_t i = 0; i < n; ++i) values.push_back(static_cast<std::uint32_t>(random() % pool) * (0xFFFFFFFFu / (pool - 1)));
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  ColourCounts image;
  for (std::uint32_t v : values) {
    image.values.push_back(v);
    image.counts.push_back(random() % 50 == 0 ? 0xFFFFFFFFull + random() % 7 : 1 + random() % (random() % 2 ? 9 : 999));
  }
  return image;
}

// The kept text, brought up to date image by image, always reads as the legend formatted anew:
// new values before, between and after the others, shared ones whose lines grow longer, the
// lowest and highest values, an image all new, one all shared, and one of a single value.
TEST(LegendText, UpdatedImageByImageReadsAsTheLegendFormattedAnew) {
  std::mt19937 random(7);
  ColourCounts registry;
  LegendText text;
  std::vector<ColourCounts> images;
  for (int i = 0; i < 40; ++i) images.push_back(Image(random, 1 + random() % 300, i < 20 ? 2000 : 500));
  images.push_back(ColourCounts{{0u, 0xFFFFFFFFu}, {1u, 1u}});
  images.push_back(registry);  // nothing yet: an image with no values
  images.push_back(ColourCounts{{0x12345679u}, {99999u}});
  for (std::size_t i = 0; i < images.size(); ++i) {
    AddCounts(registry, images[i]);
    if (text.Held()) {
      text.Update(registry, images[i]);
    } else {
      text.Build(registry);
    }
    ASSERT_TRUE(text.Held());
    ASSERT_EQ(text.ConsoleLines(), Plain(registry, false)) << "after image " << i;
    ASSERT_EQ(text.FileLines(), Plain(registry, true)) << "after image " << i;
  }
  ColourCounts all_shared = registry;  // every value again: every line changes
  AddCounts(registry, all_shared);
  text.Update(registry, all_shared);
  EXPECT_EQ(text.ConsoleLines(), Plain(registry, false));
  EXPECT_EQ(text.FileLines(), Plain(registry, true));
  text.Drop();
  EXPECT_FALSE(text.Held());
  text.Build(ColourCounts());
  EXPECT_EQ(text.FileLines(), "");
}

}  // namespace
}  // namespace pictoscribe
