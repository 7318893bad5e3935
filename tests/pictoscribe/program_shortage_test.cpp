// The real pictoscribe binary when an image's conversion cannot finish: memory running short
// (an address-space limit) fails that image's load alone, and a data file that fails when it is
// closed shows no legend and adds nothing; either way the run goes on with the next image.
#include <gtest/gtest.h>

#include <cstdio>

#include <png.h>

#include "pictoscribe/program_runner.h"
#include "support/image_fixtures.h"

namespace fs = std::filesystem;
using fixtures::Argb;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

const char* kTinyLegend =
    "-16777216\tFF000000\tx3\r\n"
    "-8355712\tFF808080\tx1\r\n"
    "-1\tFFFFFFFF\tx2\r\n";

// A black interlaced 1-bit image, `side` pixels square: a small file whose decoding needs the
// whole image, 4 bytes a pixel, at once.
void WriteBlackInterlacedPng(const fs::path& path, int side) {
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(side), static_cast<png_uint_32>(side), 1,
               PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<std::size_t>(side + 7) / 8, 0);
  int passes = png_set_interlace_handling(png);
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < side; ++y) png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

class Shortage : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(tool_);
    fs::create_directories(scratch_);
    fs::copy_file(PICTOSCRIBE_BINARY, tool_ / "pictoscribe");
    fixtures::WriteFile(tool_ / "tiny.png", fixtures::TinyPng());
  }
  fixtures::RunResult Run(fixtures::RunOptions options) {
    options.start_in = scratch_;
    return fixtures::RunProgram(tool_ / "pictoscribe", options, scratch_);
  }
  std::vector<std::string> Written() const {
    std::vector<std::string> names = fixtures::Names(tool_);
    std::erase(names, "pictoscribe");
    return names;
  }

  fixtures::TempFolder root_;
  fs::path tool_ = root_ / "tool";
  fs::path scratch_ = root_ / "scratch";
};

TEST_F(Shortage, MemoryRunningShortFailsThatImagesLoadAlone) {
  if (kAddressSanitizer) {
    GTEST_SKIP() << "AddressSanitizer needs more address space than any limit that shows this";
  }
  WriteBlackInterlacedPng(tool_ / "huge.png", 16384);  // 1 GiB decoded
  ASSERT_LT(fs::file_size(tool_ / "huge.png"), 200000u);
  fixtures::RunOptions options;
  options.args = {"huge.png", "tiny.png"};
  options.address_space_limit = 768L << 20;
  fixtures::RunResult run = Run(options);
  EXPECT_EQ(run.out, std::string("\r\nhuge.png\r\nLoadPixmap Failed (1)\r\n") +
                         "\r\ntiny.png\r\ntiny.png ...\r\n" + kTinyLegend + "-Done-\r\n>");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(Written(), (std::vector<std::string>{"huge.png", "tiny.png", "tiny.png-05-Jun-2016-09-03-07.bmx"}))
      << "no temporary file is left behind";
}

// The file of many colours fails when it is written out at its close (a file size limit, as a
// full disk would): no legend line for it, and the next legend holds none of its colours.
TEST_F(Shortage, FileThatFailsAtItsCloseShowsNoLegend) {
  std::vector<Argb> many(300 * 100);
  for (std::size_t i = 0; i < many.size(); ++i) many[i] = 0xFF000000u | static_cast<Argb>(i * 2654435761u >> 8);
  fixtures::WriteFile(tool_ / "many.png", fixtures::EncodePngArgb(300, 100, many, false));
  fixtures::RunOptions options;
  options.args = {"many.png", "tiny.png"};
  options.file_size_limit = 20000;
  fixtures::RunResult run = Run(options);
  EXPECT_EQ(run.out, std::string("\r\nmany.png\r\nmany.png ...\r\n") +
                         "\r\ntiny.png\r\ntiny.png ...\r\n" + kTinyLegend + "-Done-\r\n>");
  EXPECT_EQ(run.err, "pictoscribe: could not write data file many.png-05-Jun-2016-09-03-07.bmx: File too large\n");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(Written(), (std::vector<std::string>{"many.png", "tiny.png", "tiny.png-05-Jun-2016-09-03-07.bmx"}));
}

}  // namespace
