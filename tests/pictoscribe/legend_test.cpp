// WriteLegend: the registry and the image's tally summed, in ascending unsigned order, the same
// lines on the console and (behind a TAB) in the data file, however many colours there are.
#include "pictoscribe/legend.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <random>
#include <unistd.h>

#include "pictoscribe/colour.h"
#include "pictoscribe/data_file.h"
#include "support/image_fixtures.h"
#include "platform/stream.h"

namespace {

struct Written {
  std::string console;
  std::string file;
};

// Runs WriteLegend with standard output sent to a file for the time being.
Written Legend(const TColorMap& registry, const TColorMap& tally) {
  fixtures::TempFolder folder;
  std::string console_path = (folder / "console").string();
  std::fflush(stdout);
  int saved = dup(STDOUT_FILENO);
  int console = open(console_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(console, STDOUT_FILENO);
  close(console);
  std::shared_ptr<TStream> out = TStream::WriteNew((folder / "legend").string(), ".bmx").value();
  WriteLegend(registry, tally, *out);
  Result<std::string> result = out->Close();
  dup2(saved, STDOUT_FILENO);
  close(saved);
  EXPECT_TRUE(result) << result.error().message;
  return {fixtures::ReadFile(console_path), result ? fixtures::ReadFile(*result) : ""};
}

TEST(Legend, SumsRegistryAndTallyInOrderOnBothOutputs) {
  TColorMap registry;
  TColorMap tally;
  std::mt19937 random(99);
  std::map<std::uint32_t, std::uint64_t> expected;
  for (int i = 0; i < 60000; ++i) {
    std::uint32_t argb = random();
    if (i % 10) argb = 0xFF000000u | (argb & 0x3FFFFFu);  // mostly opaque, over 64 parts
    std::uint64_t n = 1 + random() % 3;
    (i % 2 ? registry : tally).Add(argb, n);
    expected[argb] += n;
  }
  std::string console;
  std::string file;
  for (const auto& [argb, count] : expected) {
    std::string text;
    AppendLegendText(text, argb, count);
    console += text + "\r\n";
    file += "\t" + text + "\r\n";
  }
  Written written = Legend(registry, tally);
  EXPECT_EQ(written.console, console);
  EXPECT_EQ(written.file, file);
}

TEST(Legend, EmptyRegistryListsNothing) {
  TColorMap registry;
  TColorMap tally;
  Written written = Legend(registry, tally);
  EXPECT_EQ(written.console, "");
  EXPECT_EQ(written.file, "");
}

}  // namespace
