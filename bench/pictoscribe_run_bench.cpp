// The real Pictoscribe run against its floor, side by side in the same run of the benchmark: the
// floor is decoding the same files in one process plus writing as many bytes as the run writes
// (data files and console). Workloads: 200 sprite-like RGBA PNGs in one run, a 4096 x 4096
// photo-like PNG with alpha below 255 everywhere, the same kind opaque; and peak memory on images
// of random colours and on the opaque photo converted twice in one run, where the registry holds
// the first one's colours. Each goal is printed with its verdict beside the figure.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pictoscribe_bench_inputs.h"
#include "platform/image/pixmap.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTimedRounds = 5;
constexpr int kMemoryRounds = 3;

struct Sample {
  double seconds = 0;
  double peak_mib = 0;
  bool ok = false;
};

double MiB(double bytes) { return bytes / (1 << 20); }

// Waits for the child and fills in its peak memory and whether it ended with exit code 0.
Sample Finish(pid_t pid, std::chrono::steady_clock::time_point start) {
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  Sample sample;
  sample.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  sample.peak_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;
  sample.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return sample;
}

// The real program on `images`, its console going to a file beside it, no input for the prompt.
Sample RunProgram(const fs::path& program, const std::vector<std::string>& images) {
  std::vector<std::string> args{program.string()};
  args.insert(args.end(), images.begin(), images.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string console = (program.parent_path() / "console.txt").string();
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    int out = open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int in = open("/dev/null", O_RDONLY);
    if (out < 0 || in < 0) _exit(120);
    dup2(out, STDOUT_FILENO);
    dup2(in, STDIN_FILENO);
    execv(argv[0], argv.data());
    _exit(121);
  }
  return Finish(pid, start);
}

// The floor: every image decoded row by row in one process, then `bytes` written to one file.
Sample RunFloor(const std::vector<std::string>& images, std::uint64_t bytes, const fs::path& out) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    std::vector<std::uint32_t> block;
    for (const std::string& image : images) {
      Result<std::unique_ptr<PixmapReader>> opened = OpenPixmap(image);
      if (!opened) _exit(2);
      PixmapReader& reader = **opened;
      int rows = std::max(1, (1 << 16) / reader.Width());
      block.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(reader.Width()));
      for (int y = 0; y < reader.Height(); y += rows) {
        if (!reader.ReadRows(block.data(), std::min(rows, reader.Height() - y))) _exit(2);
      }
    }
    std::vector<char> chunk(1 << 16, 'x');
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (std::uint64_t left = bytes; left > 0;) {
      std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
      if (write(fd, chunk.data(), n) != static_cast<ssize_t>(n)) _exit(3);
      left -= n;
    }
    if (close(fd) != 0) _exit(3);
    _exit(0);
  }
  Sample sample = Finish(pid, start);
  fs::remove(out);
  return sample;
}

// Bytes of everything the run left beside the program, which is then removed.
std::uint64_t TakeOutput(const fs::path& program) {
  std::uint64_t bytes = 0;
  for (const auto& entry : fs::directory_iterator(program.parent_path())) {
    if (entry.path() == program) continue;
    bytes += entry.file_size();
    fs::remove(entry.path());
  }
  return bytes;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Workload {
  std::string name;
  std::vector<std::string> images;
  double decoded_mib;   // the largest image, decoded at 4 bytes a pixel
  double goal = 0;      // run time at most this times the floor; 0: memory only
  double stretch = 0;   // a further goal worth reaching; 0: none
};

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

// Peak memory of the run against 3 x the decoded image + 16 MiB.
void ReportMemory(const Workload& w, double peak_mib) {
  double limit = 3 * w.decoded_mib + 16;
  std::printf("  peak memory %.1f MiB, goal <= %.1f MiB (3 x the decoded image of %.1f MiB + 16): %s\n",
              peak_mib, limit, w.decoded_mib, Verdict(peak_mib <= limit));
}

bool MeasureTime(const Workload& w, const fs::path& program, const fs::path& scratch) {
  // A first run warms the file cache and tells how many bytes a run writes.
  Sample warm = RunProgram(program, w.images);
  std::uint64_t bytes = TakeOutput(program);
  if (!warm.ok) {
    std::printf("%s: the run failed\n", w.name.c_str());
    return false;
  }
  std::vector<double> floor_s, run_s, ratios, peaks;
  for (int round = 0; round < kTimedRounds; ++round) {
    Sample floor = RunFloor(w.images, bytes, scratch / "floor.out");
    Sample run = RunProgram(program, w.images);
    std::uint64_t written = TakeOutput(program);
    if (!floor.ok || !run.ok || written != bytes) {
      std::printf("%s: a round failed (floor %d, run %d, %llu bytes written of %llu)\n", w.name.c_str(),
                  floor.ok, run.ok, static_cast<unsigned long long>(written),
                  static_cast<unsigned long long>(bytes));
      return false;
    }
    floor_s.push_back(floor.seconds);
    run_s.push_back(run.seconds);
    ratios.push_back(run.seconds / floor.seconds);
    peaks.push_back(run.peak_mib);
  }
  double ratio = Median(ratios);
  std::printf("%s: floor %.3f s, run %.3f s (medians of %d rounds; %.1f MB written a run)\n",
              w.name.c_str(), Median(floor_s), Median(run_s), kTimedRounds, static_cast<double>(bytes) / 1e6);
  std::printf("  run / floor %.2f x, goal <= %.1f x: %s", ratio, w.goal, Verdict(ratio <= w.goal));
  if (w.stretch > 0) std::printf("; stretch <= %.1f x: %s", w.stretch, Verdict(ratio <= w.stretch));
  std::printf("\n");
  ReportMemory(w, Median(peaks));
  return true;
}

bool MeasureMemory(const Workload& w, const fs::path& program) {
  std::vector<double> peaks;
  for (int round = 0; round < kMemoryRounds; ++round) {
    Sample run = RunProgram(program, w.images);
    TakeOutput(program);
    if (!run.ok) {
      std::printf("%s: the run failed\n", w.name.c_str());
      return false;
    }
    peaks.push_back(run.peak_mib);
  }
  std::printf("%s:\n", w.name.c_str());
  ReportMemory(w, Median(peaks));
  return true;
}

}  // namespace

int main() {
  std::string temp = (fs::temp_directory_path() / "pictoscribe_bench_XXXXXX").string();
  if (!mkdtemp(temp.data())) {
    std::perror("pictoscribe_run_bench: mkdtemp");
    return 1;
  }
  const fs::path folder = temp;
  const fs::path inputs = folder / "inputs";
  const fs::path program = folder / "program" / "pictoscribe";
  fs::create_directories(inputs);
  fs::create_directories(program.parent_path());
  fs::copy_file(PICTOSCRIBE_BINARY, program);

  auto image_mib = [](int side) { return MiB(4.0 * side * side); };
  std::vector<Workload> timed;
  Workload sprites{"200 sprites, 256 x 256 RGBA, in one run", {}, image_mib(256), 2.0, 1.5};
  for (int i = 0; i < 200; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "sprite-%03d.png", i);
    bench::WriteSpritePng(inputs / name, 256, i);
    sprites.images.push_back((inputs / name).string());
  }
  timed.push_back(sprites);
  std::vector<Workload> memory;
  for (bool translucent : {true, false}) {
    fs::path png = inputs / (translucent ? "photo-translucent.png" : "photo-opaque.png");
    std::uint64_t distinct = bench::WritePhotoPng(png, 4096, translucent);
    std::string name = std::string("4096 x 4096 photo, ") + (translucent ? "alpha below 255" : "opaque") +
                       ", " + std::to_string(distinct) + " distinct values";
    timed.push_back({name, {png.string()}, image_mib(4096), translucent ? 1.5 : 1.3, translucent ? 1.3 : 0});
    if (!translucent) memory.push_back({name + ", twice in one run", {png.string(), png.string()}, image_mib(4096)});
  }
  for (int side : {1024, 2048}) {
    fs::path png = inputs / ("random-" + std::to_string(side) + ".png");
    bench::WriteRandomColourPng(png, side);
    memory.push_back({std::to_string(side) + " x " + std::to_string(side) + " random colours",
                      {png.string()}, image_mib(side)});
  }

  bool ok = true;
  for (const Workload& w : timed) ok = MeasureTime(w, program, folder) && ok;
  for (const Workload& w : memory) ok = MeasureMemory(w, program) && ok;
  fs::remove_all(folder);
  return ok ? 0 : 1;
}
