// The real pictoscribe binary, copied into a folder of its own and started from another one with
// the clock pinned at 5 June 2016 09:03:07: console lines, data files, exit codes, and what
// happens when a data file cannot be written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

#include "support/image_fixtures.h"
#include "pictoscribe/program_runner.h"

namespace fs = std::filesystem;
using fixtures::Argb;

namespace {

constexpr const char* kStamp = "05-Jun-2016-09-03-07";
constexpr Argb kWhite = 0xFFFFFFFFu, kGrey = 0xFF808080u, kBlack = 0xFF000000u;

const char* kTinyDataFile =
    "#tiny\r\n"
    "DefData 2,3,0\r\n"
    "DefData 0,0,2\r\n"
    "\r\n"
    "Rem Colors: \r\n"
    "\t-16777216\tFF000000\tx3\r\n"
    "\t-8355712\tFF808080\tx1\r\n"
    "\t-1\tFFFFFFFF\tx2\r\n"
    "EndRem\r\n";

class Program : public ::testing::Test {
 protected:
  void SetUp() override { MakeFoldersIn(root_.path()); }

  // The program's folder, the folder it starts in and the captures' folder, under `root`.
  void MakeFoldersIn(const fs::path& root) {
    tool_ = root / "tool";
    elsewhere_ = root / "elsewhere";
    scratch_ = root / "scratch";
    fs::create_directories(tool_);
    fs::create_directories(elsewhere_);
    fs::create_directories(scratch_);
    fs::copy_file(PICTOSCRIBE_BINARY, tool_ / "pictoscribe");
  }

  fixtures::RunResult Run(fixtures::RunOptions options) {
    if (options.start_in.empty()) options.start_in = elsewhere_;
    return fixtures::RunProgram(tool_ / "pictoscribe", options, scratch_);
  }
  fixtures::RunResult Run(std::vector<std::string> args) {
    fixtures::RunOptions options;
    options.args = std::move(args);
    return Run(options);
  }
  // What the program's folder holds besides the program itself.
  std::vector<std::string> Written() const {
    std::vector<std::string> names = fixtures::Names(tool_);
    std::erase(names, "pictoscribe");
    return names;
  }
  std::string DataFile(const std::string& fileName, const std::string& suffix = "") const {
    return fixtures::ReadFile(tool_ / (fileName + "-" + kStamp + suffix + ".bmx"));
  }

  fixtures::TempFolder root_{"pictoscribe_program"};
  fs::path tool_, elsewhere_, scratch_;
};

TEST_F(Program, WorkedExampleByteForByte) {
  fs::create_directories(tool_ / "maps");
  fixtures::WriteFile(tool_ / "maps" / "tiny.png", fixtures::TinyPng());
  fixtures::RunResult run = Run({"missing.png", "maps/tiny.png"});
  EXPECT_EQ(run.out,
            "\r\n"
            "missing.png\r\n"
            "LoadPixmap Failed (0)\r\n"
            "\r\n"
            "maps/tiny.png\r\n"
            "tiny.png ...\r\n"
            "-16777216\tFF000000\tx3\r\n"
            "-8355712\tFF808080\tx1\r\n"
            "-1\tFFFFFFFF\tx2\r\n"
            "-Done-\r\n"
            ">");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
  // The data file lands in the program's folder, not the image's or the starting folder.
  EXPECT_EQ(Written(), (std::vector<std::string>{"maps", "tiny.png-05-Jun-2016-09-03-07.bmx"}));
  EXPECT_EQ(fixtures::Names(tool_ / "maps"), std::vector<std::string>{"tiny.png"});
  EXPECT_TRUE(fixtures::Names(elsewhere_).empty());
  std::string data = DataFile("tiny.png");
  EXPECT_EQ(data.size(), 125u);
  EXPECT_EQ(data, kTinyDataFile);
}

TEST_F(Program, WithoutArgumentsOnlyTheEnd) {
  fixtures::RunResult run = Run(std::vector<std::string>{});
  EXPECT_EQ(run.out, "-Done-\r\n>");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(Written().empty());
}

TEST_F(Program, FinalPromptReturnsWhateverTheInput) {
  struct Case {
    const char* name;
    fixtures::Stdin input;
    const char* text;
  };
  for (const Case& c : {Case{"closed", fixtures::Stdin::kClosed, ""},
                        Case{"empty", fixtures::Stdin::kEmpty, ""},
                        Case{"one line", fixtures::Stdin::kText, "\n"},
                        Case{"line without end", fixtures::Stdin::kText, "words"},
                        Case{"several lines", fixtures::Stdin::kText, "a\r\nb\nc\n"}}) {
    fixtures::RunOptions options;
    options.input = c.input;
    options.input_text = c.text;
    fixtures::RunResult run = Run(options);
    EXPECT_EQ(run.out, "-Done-\r\n>") << c.name;
    EXPECT_EQ(run.exit_code, 0) << c.name;
  }
}

TEST_F(Program, FailedLoadsNameThePathKindAndTheRunGoesOn) {
  fs::create_directories(tool_ / "adir.png");
  fixtures::WriteFile(tool_ / "notes.png", "not an image\r\n");
  fixtures::WriteFile(tool_ / "tiny.png", fixtures::TinyPng());
  fixtures::RunResult run = Run({"gone.png", "adir.png", "notes.png", "tiny.png"});
  EXPECT_EQ(run.out,
            "\r\ngone.png\r\nLoadPixmap Failed (0)\r\n"
            "\r\nadir.png\r\nLoadPixmap Failed (2)\r\n"
            "\r\nnotes.png\r\nLoadPixmap Failed (1)\r\n"
            "\r\ntiny.png\r\ntiny.png ...\r\n"
            "-16777216\tFF000000\tx3\r\n-8355712\tFF808080\tx1\r\n-1\tFFFFFFFF\tx2\r\n"
            "-Done-\r\n>");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(Written(), (std::vector<std::string>{"adir.png", "notes.png", "tiny.png",
                                                 "tiny.png-05-Jun-2016-09-03-07.bmx"}));
}

// The second legend holds the first image's colours, counts summed; the truncated image between
// them adds nothing and leaves no file.
TEST_F(Program, LegendsAreCumulativeAndAFailedLoadChangesNothing) {
  fixtures::WriteFile(tool_ / "tiny.png", fixtures::TinyPng());
  std::string other = fixtures::EncodePngArgb(2, 1, {0x7FFFFFFFu, kWhite}, true);
  fixtures::WriteFile(tool_ / "other.png", other);
  std::string broken = fixtures::EncodePngArgb(40, 40, std::vector<Argb>(1600, 0xFF123456u), false);
  fixtures::WriteFile(tool_ / "broken.png", broken.substr(0, broken.size() - 20));
  fixtures::RunResult run = Run({"tiny.png", "broken.png", fs::absolute(tool_ / "other.png").string()});
  EXPECT_NE(run.out.find("\r\nbroken.png\r\nLoadPixmap Failed (1)\r\n\r\n/"), std::string::npos) << run.out;
  const char* second_legend =
      "\t2147483647\t7FFFFFFF\tx1\r\n"
      "\t-16777216\tFF000000\tx3\r\n"
      "\t-8355712\tFF808080\tx1\r\n"
      "\t-1\tFFFFFFFF\tx3\r\n";
  EXPECT_EQ(DataFile("other.png"),
            std::string("#other\r\nDefData 0,2\r\n\r\nRem Colors: \r\n") + second_legend + "EndRem\r\n");
  EXPECT_EQ(DataFile("tiny.png"), kTinyDataFile);
  EXPECT_EQ(Written(), (std::vector<std::string>{"broken.png", "other.png",
                                                 "other.png-05-Jun-2016-09-03-07.bmx", "tiny.png",
                                                 "tiny.png-05-Jun-2016-09-03-07.bmx"}));
  EXPECT_EQ(run.exit_code, 0);
}

// An existing file is never replaced: the same name within one second gets "-2", then "-3".
TEST_F(Program, SameNameTwiceInOneSecondGetsANumber) {
  fixtures::WriteFile(tool_ / "tiny.png", fixtures::TinyPng());
  fixtures::RunResult run = Run({"tiny.png", "tiny.png", "tiny.png"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(Written(), (std::vector<std::string>{"tiny.png", "tiny.png-05-Jun-2016-09-03-07-2.bmx",
                                                 "tiny.png-05-Jun-2016-09-03-07-3.bmx",
                                                 "tiny.png-05-Jun-2016-09-03-07.bmx"}));
  EXPECT_EQ(DataFile("tiny.png"), kTinyDataFile);
  std::string second = DataFile("tiny.png", "-2");
  EXPECT_NE(second.find("\t-16777216\tFF000000\tx6\r\n\t-8355712\tFF808080\tx2\r\n\t-1\tFFFFFFFF\tx4\r\n"),
            std::string::npos)
      << second;
}

// A file name holding a line break cannot start a new line in the generated source text; the
// data file's own name keeps it.
TEST_F(Program, ControlCharactersInTheLabelBecomeUnderscores) {
  std::string name = "two\nlines\x7F.png";
  fixtures::WriteFile(tool_ / name, fixtures::TinyPng());
  fixtures::RunResult run = Run({name});
  EXPECT_EQ(run.exit_code, 0);
  std::string data = DataFile(name);
  EXPECT_EQ(data.substr(0, data.find("\r\n")), "#two_lines_");
  EXPECT_EQ(data.substr(data.find("\r\n")), std::string(kTinyDataFile).substr(5));
  EXPECT_NE(run.out.find("\r\ntwo\nlines\x7F.png\r\ntwo\nlines\x7F.png ...\r\n"), std::string::npos);
}

TEST_F(Program, ReadOnlyFolderFailsTheFileWithOneLineAndExitCodeOne) {
  // Root writes anywhere: run as nobody, who may read and enter the folders but not write.
  // Nobody cannot reach into a private temporary folder (TMPDIR of mode 0700), so the folders go
  // where every user may reach.
  std::optional<fixtures::TempFolder> open_root;
  if (geteuid() == 0) {
    fs::path parent = fixtures::TempParentOpenToAll();
    if (parent.empty()) {
      GTEST_SKIP() << "user nobody cannot reach into the temporary folder "
                   << fs::temp_directory_path().string()
                   << (fs::temp_directory_path() == "/tmp" ? "" : " nor into /tmp");
    }
    open_root.emplace("pictoscribe_program", parent);
    MakeFoldersIn(open_root->path());
  }
  fixtures::WriteFile(tool_ / "tiny.png", fixtures::TinyPng());
  fixtures::RunOptions options;
  options.args = {"tiny.png", "tiny.png"};
  if (geteuid() == 0) {
    options.as_nobody = true;
    for (const fs::path& p : {open_root->path(), tool_, elsewhere_, scratch_}) chmod(p.c_str(), 0755);
    chmod((tool_ / "tiny.png").c_str(), 0644);
    chmod(scratch_.c_str(), 0777);
  }
  chmod(tool_.c_str(), 0555);
  fixtures::RunResult run = Run(options);
  chmod(tool_.c_str(), 0755);
  if (run.exit_code == 121) GTEST_SKIP() << "cannot switch to user nobody here";
  EXPECT_EQ(run.exit_code, 1);
  std::string line = "pictoscribe: cannot create data file tiny.png-05-Jun-2016-09-03-07.bmx: Permission denied\n";
  EXPECT_EQ(run.err, line + line);
  EXPECT_EQ(run.out,
            "\r\ntiny.png\r\ntiny.png ...\r\n\r\ntiny.png\r\ntiny.png ...\r\n-Done-\r\n>");
  EXPECT_EQ(Written(), std::vector<std::string>{"tiny.png"});
}

// A write that fails (here a file size limit, as a full disk would) drops that file whole, keeps
// its colours out of the registry, and the run goes on.
TEST_F(Program, FailedWriteLeavesNothingAndAddsNothing) {
  std::vector<Argb> many(300 * 100);
  for (std::size_t i = 0; i < many.size(); ++i) many[i] = 0xFF000000u | static_cast<Argb>(i * 2654435761u >> 8);
  fixtures::WriteFile(tool_ / "big.png", fixtures::EncodePngArgb(300, 100, many, false));
  fixtures::WriteFile(tool_ / "tiny.png", fixtures::TinyPng());
  fixtures::RunOptions options;
  options.args = {"big.png", "tiny.png"};
  options.file_size_limit = 20000;
  fixtures::RunResult run = Run(options);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "pictoscribe: could not write data file big.png-05-Jun-2016-09-03-07.bmx: File too large\n");
  EXPECT_EQ(Written(), (std::vector<std::string>{"big.png", "tiny.png", "tiny.png-05-Jun-2016-09-03-07.bmx"}));
  EXPECT_EQ(DataFile("tiny.png"), kTinyDataFile) << "the failed image's colours are not listed";
  EXPECT_NE(run.out.find("\r\nbig.png ...\r\n"), std::string::npos);
  EXPECT_TRUE(run.out.ends_with("\r\n-Done-\r\n>"));
}

TEST_F(Program, ConsoleThatCannotBeWrittenDoesNotStopTheRun) {
  fixtures::WriteFile(tool_ / "tiny.png", fixtures::TinyPng());
  fixtures::RunOptions options;
  options.args = {"tiny.png"};
  options.stdout_path = "/dev/full";
  fixtures::RunResult run = Run(options);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(DataFile("tiny.png"), kTinyDataFile);
}

// Taller than one block of rows, so decoding runs on its own thread: every row in order, every
// pixel counted once.
TEST_F(Program, LargeImageKeepsEveryRowInOrder) {
  const int w = 300, h = 700;
  std::vector<Argb> pixels(static_cast<std::size_t>(w * h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      pixels[static_cast<std::size_t>(y * w + x)] = x == y % w ? kGrey : (x + y) % 3 ? kBlack : kWhite;
    }
  }
  fixtures::WriteFile(tool_ / "large.png", fixtures::EncodePngArgb(w, h, pixels, false));
  fixtures::RunResult run = Run({"large.png"});
  EXPECT_EQ(run.exit_code, 0);
  std::string data = DataFile("large.png");
  std::istringstream lines(data);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "#large\r");
  std::uint64_t counts[3] = {};
  for (int y = 0; y < h; ++y) {
    ASSERT_TRUE(std::getline(lines, line));
    std::string expected = "DefData ";
    for (int x = 0; x < w; ++x) {
      Argb p = pixels[static_cast<std::size_t>(y * w + x)];
      expected += std::string(x ? "," : "") + (p == kGrey ? "3" : p == kWhite ? "2" : "0");
      ++counts[p == kGrey ? 1 : p == kWhite ? 2 : 0];
    }
    ASSERT_EQ(line, expected + "\r") << "row " << y;
  }
  std::string legend = data.substr(data.find("Rem Colors: \r\n") + 14);
  EXPECT_EQ(legend, "\t-16777216\tFF000000\tx" + std::to_string(counts[0]) + "\r\n\t-8355712\tFF808080\tx" +
                        std::to_string(counts[1]) + "\r\n\t-1\tFFFFFFFF\tx" + std::to_string(counts[2]) +
                        "\r\nEndRem\r\n");
}

// The plain reference of a run: counts the image's pixels into `registry`, a std::map of every
// pixel value seen so far, and returns the image's data file; `legend` gets the console's lines.
std::string ReferenceDataFile(const std::string& name, int width, int height, const std::vector<Argb>& pixels,
                              std::map<Argb, std::uint64_t>& registry, std::string& legend) {
  std::string data = "#" + name.substr(0, name.size() - 4) + "\r\n";
  for (int y = 0; y < height; ++y) {
    data += "DefData ";
    for (int x = 0; x < width; ++x) {
      Argb p = pixels[static_cast<std::size_t>(y * width + x)];
      data += std::string(x ? "," : "") + (p == kGrey ? "3" : p == kWhite ? "2" : "0");
      ++registry[p];
    }
    data += "\r\n";
  }
  std::string file_legend;
  for (const auto& [argb, count] : registry) {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08X", argb);
    std::string line = std::to_string(static_cast<std::int32_t>(argb)) + "\t" + hex + "\tx" + std::to_string(count) + "\r\n";
    legend += line;
    file_legend += "\t" + line;
  }
  return data + "\r\nRem Colors: \r\n" + file_legend + "EndRem\r\n";
}

// Images of every kind in one run, each data file and the console against a plain reference: a
// std::map of every pixel value seen so far.
TEST_F(Program, EveryKindOfImageMatchesAPlainReference) {
  struct Image {
    std::string name;
    int width, height;
    bool alpha;
    std::vector<Argb> pixels;
  };
  std::mt19937 random(5);
  auto make = [&](std::string name, int w, int h, bool alpha, auto pixel) {
    Image image{std::move(name), w, h, alpha, {}};
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) image.pixels.push_back(pixel(x, y));
    }
    return image;
  };
  int channel[4] = {128, 90, 160, 120};
  auto photo = [&](bool translucent) {
    return [&, translucent](int, int) {
      for (int& c : channel) c = std::clamp(c + static_cast<int>(random() % 7) - 3, 0, 254);
      Argb alpha = translucent ? static_cast<Argb>(channel[3]) : 0xFFu;
      return alpha << 24 | static_cast<Argb>(channel[0] << 16 | channel[1] << 8 | channel[2]);
    };
  };
  std::vector<Image> images = {
      {"tiny.png", 3, 2, false, {kWhite, kGrey, kBlack, kBlack, kBlack, kWhite}},
      make("sprite.png", 64, 48, true,
           [](int x, int y) {
             int d = (x - 32) * (x - 32) + (y - 24) * (y - 24);
             Argb colour = (x / 8 % 3) * 0x402010u + 0x102030u;
             return d > 400 ? 0u : d > 300 ? 0x40000000u | colour : d > 200 ? 0xC0000000u | colour : 0xFF000000u | colour;
           }),
      make("translucent.png", 120, 80, true, photo(true)),
      make("opaque.png", 120, 80, false, photo(false)),
      make("random.png", 600, 400, false, [&](int, int) { return 0xFF000000u | (random() & 0xFFFFFFu); }),
      make("greys.png", 50, 20, false, [](int x, int y) { return (x + y) % 4 ? kGrey : kWhite; }),
  };
  std::vector<std::string> args;
  std::map<Argb, std::uint64_t> registry;
  std::string console;
  std::vector<std::string> expected_files;
  for (const Image& image : images) {
    fixtures::WriteFile(tool_ / image.name, fixtures::EncodePngArgb(image.width, image.height, image.pixels, image.alpha));
    args.push_back(image.name);
    std::string legend;
    expected_files.push_back(ReferenceDataFile(image.name, image.width, image.height, image.pixels, registry, legend));
    console += "\r\n" + image.name + "\r\n" + image.name + " ...\r\n" + legend;
  }
  fixtures::RunResult run = Run(args);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(run.out == console + "-Done-\r\n>") << "the console differs from the reference";
  for (std::size_t i = 0; i < images.size(); ++i) {
    EXPECT_TRUE(DataFile(images[i].name) == expected_files[i]) << images[i].name << " differs from the reference";
  }
}

// A run whose legend changes partly from image to image, as over a folder of game art: a first
// image of many colours, then images that share some of them and bring a few new ones, the
// lowest and highest values, an image of exactly the first one's colours (every line changes),
// an image that does not load and one whose data file cannot be written (over the file size
// limit), whose colours must not be listed after it. Every data file and the console against a
// plain reference: a std::map of every pixel value of the images whose files were written.
TEST_F(Program, PartlyChangingLegendsMatchAPlainReference) {
  struct Image {
    std::string name;
    int width, height;
    std::vector<Argb> pixels;
    enum { kWritten, kNotLoaded, kNotWritten } fate = kWritten;
  };
  std::mt19937 random(11);
  std::vector<Argb> palette;
  for (int i = 0; i < 400; ++i) palette.push_back(static_cast<Argb>(random()) | (i % 3 ? 0xFF000000u : 0u));
  // `n` pixels drawn from palette entries [first, first + span).
  auto drawn = [&](std::size_t n, std::size_t first, std::size_t span) {
    std::vector<Argb> pixels(n);
    for (Argb& p : pixels) p = palette[first + random() % span];
    return pixels;
  };
  std::vector<Image> images = {
      {"first.png", 24, 20, drawn(480, 0, 200)},
      {"shares.png", 10, 6, drawn(60, 180, 40)},
      {"more.png", 8, 5, drawn(40, 150, 100)},
      {"broken.png", 0, 0, {}, Image::kNotLoaded},
      {"big.png", 300, 120, drawn(36000, 250, 150), Image::kNotWritten},
      {"after.png", 9, 4, drawn(36, 230, 60)},
      {"again.png", 24, 20, {}},
      {"ends.png", 3, 1, {0x00000000u, 0xFFFFFFFFu, kGrey}},
      {"last.png", 6, 5, drawn(30, 100, 250)},
  };
  images[6].pixels = images[0].pixels;  // the first image's colours again: every line of them changes
  std::vector<std::string> args;
  std::map<Argb, std::uint64_t> registry;
  std::string console;
  std::vector<std::string> expected_files;
  for (const Image& image : images) {
    args.push_back(image.name);
    console += "\r\n" + image.name + "\r\n";
    if (image.fate == Image::kNotLoaded) {
      std::string png = fixtures::EncodePngArgb(40, 40, std::vector<Argb>(1600, 0xFF123456u), false);
      fixtures::WriteFile(tool_ / image.name, png.substr(0, png.size() - 20));
      console += "LoadPixmap Failed (1)\r\n";
      expected_files.emplace_back();
      continue;
    }
    fixtures::WriteFile(tool_ / image.name, fixtures::EncodePngArgb(image.width, image.height, image.pixels, true));
    console += image.name + " ...\r\n";
    if (image.fate == Image::kNotWritten) {
      expected_files.emplace_back();
      continue;
    }
    std::string legend;
    expected_files.push_back(ReferenceDataFile(image.name, image.width, image.height, image.pixels, registry, legend));
    console += legend;
  }
  fixtures::RunOptions options;
  options.args = args;
  options.file_size_limit = 40000;  // the big image's data lines alone take 73,000 bytes
  fixtures::RunResult run = Run(options);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "pictoscribe: could not write data file big.png-05-Jun-2016-09-03-07.bmx: File too large\n");
  EXPECT_TRUE(run.out == console + "-Done-\r\n>") << "the console differs from the reference";
  std::vector<std::string> written;
  for (std::size_t i = 0; i < images.size(); ++i) {
    written.push_back(images[i].name);
    if (images[i].fate != Image::kWritten) continue;
    written.push_back(images[i].name + "-" + kStamp + ".bmx");
    EXPECT_TRUE(DataFile(images[i].name) == expected_files[i]) << images[i].name << " differs from the reference";
  }
  std::sort(written.begin(), written.end());
  EXPECT_EQ(Written(), written);
}

}  // namespace

// The window library is loaded only when a run-length BMP needs its reader: linked in, its
// fifty-odd libraries took about 20 ms to load at every start of the program.
TEST(ProgramStart, LoadsNoWindowLibrary) {
  const std::string command = std::string("LD_TRACE_LOADED_OBJECTS=1 '") + PICTOSCRIBE_BINARY + "'";
  std::FILE* trace = popen(command.c_str(), "r");
  ASSERT_NE(trace, nullptr);
  std::string libraries;
  char block[4096];
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, trace)) > 0;) libraries.append(block, n);
  ASSERT_EQ(pclose(trace), 0);
  EXPECT_NE(libraries.find("libpng"), std::string::npos) << libraries;
  EXPECT_EQ(libraries.find("libSDL2"), std::string::npos) << libraries;
  EXPECT_EQ(libraries.find("libX11"), std::string::npos) << libraries;
}
