// The whole Pictoscribe run against decoding alone, side by side, on generated 4096 x 4096
// photo-like PNGs with over a million distinct colours: one opaque, one with varying alpha below
// 255 throughout. Goals: run time at most 1.3 x decoding, peak memory at most 3 x the decoded
// image (4 bytes a pixel).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pictoscribe/convert.h"
#include "platform/pixmap.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSide = 4096;

fs::path Folder() {
  static fs::path folder = [] {
    fs::path f = fs::temp_directory_path() / ("pictoscribe_bench_" + std::to_string(getpid()));
    fs::create_directories(f);
    return f;
  }();
  return folder;
}

// Smooth colour fields with grain, like a photo: neighbours differ a little, and the whole holds
// well over a million distinct colours. With `translucent`, an alpha field of the same kind, kept
// below 255, makes every pixel translucent. Fixed seed, so every run decodes the same file.
// Returns the number of distinct ARGB values.
std::uint64_t WritePhotoLikePng(const fs::path& path, bool translucent) {
  const int channels = translucent ? 4 : 3;
  FILE* file = std::fopen(path.c_str(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, kSide, kSide, 8, translucent ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<unsigned char> row(static_cast<std::size_t>(kSide * channels));
  std::vector<std::uint32_t> values;
  values.reserve(static_cast<std::size_t>(kSide) * kSide);
  std::uint32_t seed = 12345;
  auto grain = [&] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 24) % 13) - 6;
  };
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      double u = x / double(kSide), v = y / double(kSide);
      int base[4] = {
          static_cast<int>(128 + 90 * std::sin(3.1 * u + 1.7 * v) + 30 * std::cos(9.0 * v)),
          static_cast<int>(120 + 80 * std::sin(2.3 * v - 1.1 * u) + 35 * std::sin(7.0 * u * v)),
          static_cast<int>(110 + 95 * std::cos(2.9 * u * u + 2.0 * v)),
          static_cast<int>(130 + 100 * std::sin(4.3 * u - 2.6 * v))};
      std::uint32_t argb = 0xFFu;
      for (int c = 0; c < channels; ++c) {
        int value = std::clamp(base[c] + grain(), 0, c == 3 ? 254 : 255);
        row[static_cast<std::size_t>(x * channels + c)] = static_cast<unsigned char>(value);
        if (c < 3) {
          argb = argb << 8 | static_cast<std::uint32_t>(value);
        } else {
          argb = (argb & 0xFFFFFFu) | static_cast<std::uint32_t>(value) << 24;
        }
      }
      values.push_back(argb);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
  std::sort(values.begin(), values.end());
  return static_cast<std::uint64_t>(std::unique(values.begin(), values.end()) - values.begin());
}

struct Sample {
  double seconds = 0;
  double peak_mib = 0;
};

// Runs `work` in a child process and measures its wall time and peak resident memory.
template <class F>
Sample InChild(F work) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) std::abort();
  pid_t pid = fork();
  if (pid == 0) {
    close(pipe_fds[0]);
    auto start = std::chrono::steady_clock::now();
    work();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (write(pipe_fds[1], &seconds, sizeof seconds) != sizeof seconds) _exit(3);
    _exit(0);
  }
  close(pipe_fds[1]);
  Sample sample;
  if (read(pipe_fds[0], &sample.seconds, sizeof sample.seconds) != sizeof sample.seconds) {
    sample.seconds = -1;
  }
  close(pipe_fds[0]);
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  sample.peak_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return sample;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The image the children decode; set before each case runs.
std::string g_png;

void DecodeAlone() {
  Result<std::shared_ptr<TPixmap>> pixmap = LoadPixmap(g_png);
  if (!pixmap) _exit(2);
  benchmark::DoNotOptimize((*pixmap)->ReadPixel(0, 0));
}

void DecodeRowsAlone() {
  Result<std::unique_ptr<PixmapReader>> opened = OpenPixmap(g_png);
  if (!opened) _exit(2);
  std::vector<std::uint32_t> rows(static_cast<std::size_t>(kSide) * 16);
  for (int y = 0; y < kSide; y += 16) {
    if (!(*opened)->ReadRows(rows.data(), 16)) _exit(2);
  }
  benchmark::DoNotOptimize(rows[0]);
}

// The whole run in its own folder: console to a file, no input for the final prompt.
void WholeRun() {
  fs::path out = Folder() / ("run_" + std::to_string(getpid()));
  fs::create_directories(out);
  if (chdir(out.c_str()) != 0) _exit(2);
  int console = open("console.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int nothing = open("/dev/null", O_RDONLY);
  dup2(console, STDOUT_FILENO);
  dup2(nothing, STDIN_FILENO);
  if (RunPictoscribe({"pictoscribe", g_png}) != 0) _exit(2);
}

void BM_WholeRunVersusDecodeAlone(benchmark::State& state, const std::string* png) {
  g_png = *png;
  std::vector<double> decode_s, rows_s, run_s, decode_mib, run_mib;
  for (auto _ : state) {
    Sample decode = InChild(DecodeAlone);
    Sample rows = InChild(DecodeRowsAlone);
    Sample run = InChild(WholeRun);
    if (decode.seconds < 0 || rows.seconds < 0 || run.seconds < 0) {
      state.SkipWithError("a child failed");
      return;
    }
    decode_s.push_back(decode.seconds);
    rows_s.push_back(rows.seconds);
    run_s.push_back(run.seconds);
    decode_mib.push_back(decode.peak_mib);
    run_mib.push_back(run.peak_mib);
    state.SetIterationTime(run.seconds);
    for (const auto& entry : fs::directory_iterator(Folder())) {
      if (entry.is_directory()) fs::remove_all(entry.path());
    }
  }
  double image_mib = kSide * double(kSide) * 4 / (1 << 20);
  state.counters["decode_s"] = Median(decode_s);
  state.counters["decode_rows_s"] = Median(rows_s);
  state.counters["run_s"] = Median(run_s);
  state.counters["run_per_decode"] = Median(run_s) / Median(decode_s);
  state.counters["run_per_rows_decode"] = Median(run_s) / Median(rows_s);
  state.counters["decode_peak_MiB"] = Median(decode_mib);
  state.counters["run_peak_MiB"] = Median(run_mib);
  state.counters["run_peak_per_image"] = Median(run_mib) / image_mib;
}
std::string g_opaque_png;
std::string g_translucent_png;
BENCHMARK_CAPTURE(BM_WholeRunVersusDecodeAlone, opaque, &g_opaque_png)
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeRunVersusDecodeAlone, translucent, &g_translucent_png)
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  auto make = [](const char* name, bool translucent, std::string& path) {
    fs::path png = Folder() / name;
    std::uint64_t distinct = WritePhotoLikePng(png, translucent);
    path = png.string();
    std::printf("input: %s, %d x %d, %llu distinct %s colours, %.1f MiB file; image %.0f MiB decoded\n",
                name, kSide, kSide, static_cast<unsigned long long>(distinct),
                translucent ? "translucent" : "opaque", static_cast<double>(fs::file_size(png)) / (1 << 20),
                kSide * double(kSide) * 4 / (1 << 20));
  };
  make("photo.png", false, g_opaque_png);
  make("photo_rgba.png", true, g_translucent_png);
  std::printf("goals: run_per_decode <= 1.3, run_peak_per_image <= 3\n");
  std::fflush(stdout);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(Folder());
  return 0;
}
