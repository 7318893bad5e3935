// The real pictoscribe binary under conditions a careful user never makes: closed standard
// streams, the longest file name the file system allows, signals in the middle of an image, and
// hundreds of megabytes at the final prompt without a line feed.
#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <random>

#include <sys/wait.h>
#include <unistd.h>

#include "pictoscribe/program_runner.h"
#include "support/image_fixtures.h"
#include "support/no_proc.h"

namespace fs = std::filesystem;
using fixtures::Argb;

namespace {

// A copy of the program in a folder of its own, with the images it is given beside it.
class HostileRun : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(elsewhere_);
    fs::create_directories(scratch_);
  }
  // A fresh folder holding a copy of the program and the images: name -> file bytes.
  fs::path ToolFolder(const std::string& name, const std::map<std::string, std::string>& images) {
    fs::path folder = root_ / name;
    fs::create_directories(folder);
    fs::copy_file(PICTOSCRIBE_BINARY, folder / "pictoscribe");
    for (const auto& [image, bytes] : images) fixtures::WriteFile(folder / image, bytes);
    return folder;
  }
  fixtures::StartOptions Options(std::vector<std::string> args) const {
    fixtures::StartOptions options;
    options.args = std::move(args);
    options.start_in = elsewhere_;
    return options;
  }
  // The data files in `folder`, keyed by the image they were made from (the name up to its
  // date stamp, which the real clock sets).
  static std::map<std::string, std::string> DataFiles(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const std::string& name : fixtures::Names(folder)) {
      if (!name.ends_with(".bmx")) continue;
      files[name.substr(0, name.find('-'))] = fixtures::ReadFile(folder / name);
    }
    return files;
  }

  fixtures::TempFolder root_;
  fs::path elsewhere_ = root_ / "elsewhere";
  fs::path scratch_ = root_ / "scratch";
};

std::string TinyBmp() {
  fixtures::BmpFixture bmp;
  bmp.width = 3;
  bmp.height = 2;
  bmp.rows = {{0, 0, 255, 0, 255, 0, 255, 0, 0}, {255, 255, 255, 0, 0, 0, 128, 128, 128}};
  return fixtures::EncodeBmp(bmp);
}

std::string TinyTga() {
  fixtures::TgaFixture tga;
  tga.image_type = 2;
  tga.width = 2;
  tga.height = 2;
  tga.bits = 32;
  tga.pixels = {{1, 2, 3, 255}, {4, 5, 6, 128}, {7, 8, 9, 0}, {1, 2, 3, 255}};
  return fixtures::EncodeTga(tga);
}

// Both readers close their image before the data file is opened: a closed standard stream's
// descriptor would go to the data file, and the console lines with it.
TEST_F(HostileRun, ClosedStandardStreamsLeaveTheDataFilesAsInANormalRun) {
  const std::map<std::string, std::string> images = {{"tiny.bmp", TinyBmp()}, {"tiny.tga", TinyTga()}};
  const std::vector<std::string> args = {"tiny.bmp", "tiny.tga"};
  fs::path normal_folder = ToolFolder("normal", images);
  fixtures::StartedProgram normal(normal_folder / "pictoscribe", Options(args), scratch_);
  ASSERT_EQ(normal.Wait(), 0);
  const std::map<std::string, std::string> expected = DataFiles(normal_folder);
  ASSERT_EQ(expected.size(), 2u);

  using fixtures::StreamSetup;
  struct Case {
    const char* name;
    StreamSetup input;
    StreamSetup output;
    bool stderr_closed;
  };
  for (const Case& c : {Case{"output", StreamSetup::kPipe, StreamSetup::kClosed, false},
                        Case{"input", StreamSetup::kClosed, StreamSetup::kPipe, false},
                        Case{"error", StreamSetup::kPipe, StreamSetup::kPipe, true},
                        Case{"all three", StreamSetup::kClosed, StreamSetup::kClosed, true}}) {
    fs::path folder = ToolFolder(std::string("closed ") + c.name, images);
    fixtures::StartOptions options = Options(args);
    options.input = c.input;
    options.output = c.output;
    options.stderr_closed = c.stderr_closed;
    fixtures::StartedProgram run(folder / "pictoscribe", options, scratch_);
    int status = run.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name << ": status " << status;
    EXPECT_EQ(DataFiles(folder), expected) << c.name << " closed";
    EXPECT_EQ(fixtures::Names(folder).size(), 5u) << c.name << ": program, two images, two data files";
    if (c.output == StreamSetup::kPipe) {
      EXPECT_TRUE(run.out().ends_with("-Done-\r\n>")) << c.name;
    }
  }
}

// 226 characters and ".png" make a data file name of 255 bytes, the most the file system takes.
TEST_F(HostileRun, LongestNameTheFileSystemTakesIsWritten) {
  const std::string image = std::string(226, 'n') + ".png";
  fs::path folder = ToolFolder("tool", {{image, fixtures::TinyPng()}});
  fixtures::RunOptions options;
  options.args = {image};
  options.start_in = elsewhere_;
  fixtures::RunResult run = fixtures::RunProgram(folder / "pictoscribe", options, scratch_);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
  const std::string data_file = image + "-05-Jun-2016-09-03-07.bmx";
  ASSERT_EQ(data_file.size(), 255u);
  EXPECT_EQ(fixtures::Names(folder), (std::vector<std::string>{image, data_file, "pictoscribe"}));
  EXPECT_EQ(fixtures::ReadFile(folder / data_file),
            "#" + std::string(226, 'n') + "\r\nDefData 2,3,0\r\nDefData 0,0,2\r\n\r\nRem Colors: \r\n"
            "\t-16777216\tFF000000\tx3\r\n\t-8355712\tFF808080\tx1\r\n\t-1\tFFFFFFFF\tx2\r\nEndRem\r\n");
}

// Noise, so that every pixel is a code of its own and converting takes a while.
std::string NoisePng(int side) {
  std::vector<Argb> pixels(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
  std::mt19937 random(7);
  for (Argb& p : pixels) p = 0xFF000000u | (random() & 0x00FFFFFFu);
  return fixtures::EncodePngArgb(side, side, pixels, false);
}

struct SignalCase {
  const char* name;
  int signal_number;
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class SignalledRun : public HostileRun, public ::testing::WithParamInterface<SignalCase> {
 protected:
  static void SetUpTestSuite() { large_ = new std::string(NoisePng(2500)); }
  static void TearDownTestSuite() {
    delete large_;
    large_ = nullptr;
  }
  static std::string* large_;
};

std::string* SignalledRun::large_ = nullptr;

// The signal comes once the program has written its first megabyte, a small part of the large
// image's data file; wherever it lands, the folder holds only whole, published data files.
TEST_P(SignalledRun, LeavesNoPartOfTheImageItInterrupts) {
  fs::path folder = ToolFolder("tool", {{"tiny.png", fixtures::TinyPng()}, {"large.png", *large_}});
  fixtures::StartedProgram run(folder / "pictoscribe", Options({"tiny.png", "large.png"}), scratch_);
  ASSERT_TRUE(run.WaitForOutput("\r\nlarge.png\r\n")) << run.out();
  // The program waits at its final prompt until the test closes its input, so this ends.
  for (long written = 0; written >= 0 && written < (1 << 20); written = run.ProcValue("io", "wchar")) {
    usleep(1000);
  }
  ASSERT_EQ(kill(run.pid(), GetParam().signal_number), 0);
  int status = run.Wait();
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), GetParam().signal_number);

  std::vector<std::string> names = fixtures::Names(folder);
  std::map<std::string, std::string> data_files = DataFiles(folder);
  ASSERT_TRUE(data_files.count("tiny.png")) << "the data file published before stays";
  EXPECT_EQ(names.size(), 3 + data_files.size()) << ::testing::PrintToString(names);
  for (const auto& [image, bytes] : data_files) {
    EXPECT_TRUE(bytes.ends_with("EndRem\r\n")) << image << "'s data file is cut short";
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalledRun,
                         ::testing::Values(SignalCase{"Interrupt", SIGINT}, SignalCase{"Terminate", SIGTERM},
                                           SignalCase{"HangUp", SIGHUP}),
                         [](const ::testing::TestParamInfo<SignalCase>& signal_case) {
                           return signal_case.param.name;
                         });

// 300 MB at the final prompt without a line feed: read in blocks and dropped, so neither the
// memory nor the number of reads grows with the line.
TEST_F(HostileRun, LongLineAtTheFinalPromptTakesLittleMemory) {
  constexpr long kInputBytes = 300L << 20;
  fs::path folder = ToolFolder("tool", {});
  fixtures::StartedProgram run(folder / "pictoscribe", Options({}), scratch_);
  ASSERT_TRUE(run.WaitForOutput("-Done-\r\n>"));
  const std::string chunk(1 << 20, 'w');
  for (long sent = 0; sent < kInputBytes; sent += static_cast<long>(chunk.size())) {
    ASSERT_TRUE(run.Feed(chunk)) << "stopped reading after " << sent << " bytes";
  }
  // Still waiting for the line's end: its high-water mark and reads so far cover the whole line.
  const long peak_kb = run.ProcValue("status", "VmHWM");
  const long reads = run.ProcValue("io", "syscr");
  EXPECT_GT(peak_kb, 0);
  EXPECT_LT(peak_kb, 64L << 10) << "kB at most, where keeping the line would take 300 MB";
  EXPECT_GT(reads, 0);
  EXPECT_LT(reads, kInputBytes / 1000) << "reads, where one per byte would be " << kInputBytes;
  int status = run.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(run.out(), "-Done-\r\n>");
}

// In a container or chroot without /proc the program still finds its own folder: started by name
// through PATH from another folder, it reads the image beside it and writes its data file there.
TEST_F(HostileRun, WithoutProcTheProgramFindsItsFolder) {
  if (std::string why = fixtures::WhyProcCannotBeHidden(); !why.empty()) GTEST_SKIP() << why;
  fs::path folder = ToolFolder("no_proc", {{"tiny.bmp", TinyBmp()}});
  std::vector<std::string> argv =
      fixtures::WithoutProc("PATH=\"$0:$PATH\" exec pictoscribe tiny.bmp", {folder.string()});
  fixtures::RunOptions options;
  options.args.assign(argv.begin() + 1, argv.end());
  options.start_in = elsewhere_;
  options.clock = "";
  fixtures::RunResult run = fixtures::RunProgram(argv[0], options, scratch_);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(DataFiles(folder).count("tiny.bmp"), 1u) << run.out;
}

}  // namespace
