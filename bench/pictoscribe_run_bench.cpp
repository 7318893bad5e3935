// The real Pictoscribe run against its floor, side by side in the same run of the benchmark: the
// floor is decoding the same files in one process plus writing as many bytes as the run writes
// (data files and console). Workloads: 200 sprite-like RGBA PNGs in one run, a 4096 x 4096
// photo-like PNG with alpha below 255 everywhere, the same kind opaque; and peak memory on images
// of random colours and on the opaque photo converted twice in one run, where the registry holds
// the first one's colours. Each goal is printed with its verdict beside the figure. Where the
// machine has more than two cores, the timed workloads but the real-art batch run again with the
// floor and the program on two of them, since their goals must hold on a 2-core machine too.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <linux/magic.h>
#include <sys/resource.h>
#include <sys/vfs.h>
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
  double faults = 0;  // page faults, minor and major
  bool ok = false;
};

double MiB(double bytes) { return bytes / (1 << 20); }

// The cores the floor and the program run on; empty: every core the benchmark may use.
std::optional<cpu_set_t> pinned_cores;

// Called in a child before it does its work.
void PinToChosenCores() {
  if (pinned_cores) sched_setaffinity(0, sizeof *pinned_cores, &*pinned_cores);
}

// The first two of the cores this process may run on; nothing when it may run on two or fewer.
std::optional<cpu_set_t> TwoCores() {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) <= 2) return std::nullopt;
  cpu_set_t two;
  CPU_ZERO(&two);
  for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&two) < 2; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) CPU_SET(cpu, &two);
  }
  return two;
}

// Waits for the child and fills in its peak memory and whether it ended with exit code 0.
Sample Finish(pid_t pid, std::chrono::steady_clock::time_point start) {
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  Sample sample;
  sample.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  sample.peak_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;
  sample.faults = static_cast<double>(usage.ru_minflt + usage.ru_majflt);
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
    PinToChosenCores();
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
    PinToChosenCores();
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

// The colours in the run's last legend: the legend lines (those after a TAB) of the data file
// written last, which lists every colour of the run.
std::uint64_t LastLegendColours(const fs::path& program) {
  fs::path last;
  fs::file_time_type last_time{};
  for (const auto& entry : fs::directory_iterator(program.parent_path())) {
    if (entry.path().extension() != ".bmx") continue;
    if (last.empty() || entry.last_write_time() > last_time) {
      last = entry.path();
      last_time = entry.last_write_time();
    }
  }
  std::uint64_t lines = 0;
  int fd = last.empty() ? -1 : open(last.c_str(), O_RDONLY);
  if (fd < 0) return 0;
  std::vector<char> block(1 << 20);
  char before = 0;
  for (ssize_t n; (n = read(fd, block.data(), block.size())) > 0;) {
    for (ssize_t i = 0; i < n; before = block[static_cast<std::size_t>(i++)]) {
      lines += before == '\n' && block[static_cast<std::size_t>(i)] == '\t';
    }
  }
  close(fd);
  return lines;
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
  double memory_times = 3;  // peak memory goal: this times the decoded image + 16 MiB; 0: none
  std::uint64_t most_colours = 0;  // the run's legend must list more colours than this; 0: none
  int rounds = kTimedRounds;
};

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

// Peak memory of the run against its goal: a multiple of the decoded image + 16 MiB.
void ReportMemory(const Workload& w, double peak_mib) {
  if (w.memory_times == 0) {
    std::printf("  peak memory %.1f MiB (the largest image decoded: %.1f MiB)\n", peak_mib, w.decoded_mib);
    return;
  }
  double limit = w.memory_times * w.decoded_mib + 16;
  std::printf("  peak memory %.1f MiB, goal <= %.1f MiB (%g x the decoded image of %.1f MiB + 16): %s [%s]\n",
              peak_mib, limit, w.memory_times, w.decoded_mib, Verdict(peak_mib <= limit), w.name.c_str());
}

bool MeasureTime(const Workload& w, const fs::path& program, const fs::path& scratch) {
  // A first run warms the file cache and tells how many bytes a run writes.
  Sample warm = RunProgram(program, w.images);
  const std::uint64_t colours = LastLegendColours(program);
  std::uint64_t bytes = TakeOutput(program);
  if (!warm.ok) {
    std::printf("%s: the run failed\n", w.name.c_str());
    return false;
  }
  std::vector<double> floor_s, run_s, ratios, peaks, faults, floor_faults;
  for (int round = 0; round < w.rounds; ++round) {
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
    faults.push_back(run.faults);
    floor_faults.push_back(floor.faults);
  }
  double ratio = Median(ratios);
  std::printf("%s: floor %.3f s, run %.3f s (medians of %d rounds; %.1f MB written a run)\n",
              w.name.c_str(), Median(floor_s), Median(run_s), w.rounds, static_cast<double>(bytes) / 1e6);
  std::printf("  page faults: run %.0f, floor %.0f\n", Median(faults), Median(floor_faults));
  std::printf("  the run's legend: %llu colours", static_cast<unsigned long long>(colours));
  if (w.most_colours > 0) {
    std::printf(", goal > %llu: %s [%s]", static_cast<unsigned long long>(w.most_colours),
                Verdict(colours > w.most_colours), w.name.c_str());
  }
  std::printf("\n");
  std::printf("  run / floor %.2f x", ratio);
  if (w.goal > 0) std::printf(", goal <= %.1f x: %s", w.goal, Verdict(ratio <= w.goal));
  if (w.stretch > 0) std::printf("; stretch <= %.1f x: %s", w.stretch, Verdict(ratio <= w.stretch));
  // Named again, so that the verdict tells its workload in the summary of every benchmark.
  if (w.goal > 0 || w.stretch > 0) std::printf(" [%s]", w.name.c_str());
  std::printf("\n");
  ReportMemory(w, Median(peaks));
  std::fflush(stdout);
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

// A folder of its own under `parent`, with a copy of the program in a subfolder; empty when it
// cannot be made.
fs::path MakeRunFolder(const fs::path& parent, const fs::path& binary) {
  std::string temp = (parent / "pictoscribe_bench_XXXXXX").string();
  if (!mkdtemp(temp.data())) return {};
  fs::path folder = temp;
  fs::create_directories(folder / "program");
  fs::copy_file(binary, folder / "program" / "pictoscribe");
  return folder;
}

bool IsTmpfs(const fs::path& path) {
  struct statfs info {};
  return statfs(path.c_str(), &info) == 0 && info.f_type == TMPFS_MAGIC;
}

// The real-art batch from the unpacked game data packages (bench/fetch-game-art): every PNG and
// JPEG they hold but the droid animation strips, and 32 x 32 tiles cut from the tile sheets,
// each tile with any pixel that is not fully transparent written as a PNG of its own; so about a
// thousand sprites, tiles and backgrounds of mixed sizes. Returns the images in name order and
// the largest one's decoded size in MiB; no images when the art is not there.
std::vector<std::string> GameArtBatch(const fs::path& files, const fs::path& tiles, double& largest_mib) {
  std::vector<std::string> images;
  largest_mib = 0;
  if (!fs::is_directory(files)) return images;
  fs::create_directories(tiles);
  std::vector<fs::path> found;
  for (const auto& entry : fs::recursive_directory_iterator(files)) {
    std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".png" || ext == ".jpg")) found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  const std::vector<std::string> sheets = {"main.png", "floor.png", "wall.png", "player.png", "feat.png", "gui.png"};
  constexpr int kTile = 32;
  constexpr int kTileEvery = 7;  // a seventh of each sheet's tiles
  for (const fs::path& path : found) {
    Result<std::unique_ptr<PixmapReader>> opened = OpenPixmap(path.string());
    if (!opened) continue;
    PixmapReader& reader = **opened;
    const int w = reader.Width(), h = reader.Height();
    // The droid strips: 24 JPEGs of 4224 x 180, 50,000 to 130,000 colours each.
    if (path.extension() == ".jpg" && w == 4224) continue;
    largest_mib = std::max(largest_mib, MiB(4.0 * w * h));
    if (std::find(sheets.begin(), sheets.end(), path.filename().string()) == sheets.end()) {
      images.push_back(path.string());
      continue;
    }
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    if (!reader.ReadRows(pixels.data(), h)) continue;
    std::vector<std::uint32_t> tile(kTile * kTile);
    int index = 0;
    for (int ty = 0; ty + kTile <= h; ty += kTile) {
      for (int tx = 0; tx + kTile <= w; tx += kTile) {
        bool shown = false;
        for (int y = 0; y < kTile; ++y) {
          for (int x = 0; x < kTile; ++x) {
            std::uint32_t p = pixels[static_cast<std::size_t>(ty + y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(tx + x)];
            tile[static_cast<std::size_t>(y * kTile + x)] = p;
            shown = shown || (p >> 24) != 0;
          }
        }
        if (!shown || index++ % kTileEvery != 0) continue;
        char name[64];
        std::snprintf(name, sizeof name, "%s-%04d.png", path.stem().c_str(), index);
        fs::path out = tiles / name;
        bench::WriteArgbPng(out, kTile, kTile, tile.data());
        images.push_back(out.string());
      }
    }
  }
  return images;
}

}  // namespace

// Environment: PICTOSCRIBE_BENCH_BINARY runs another build of the program; PICTOSCRIBE_BENCH_ONLY
// runs only the workloads whose names hold its text ("real": only the real-art batch, whose
// inputs alone are then made); PICTOSCRIBE_BENCH_ART_TO=FOLDER only writes the
// real-art batch's images there, listed in FOLDER/images.txt; PICTOSCRIBE_BENCH_KEEP set keeps the
// generated inputs. GAME_ART names the folder of bench/fetch-game-art
// (default: game-art in the build folder).
int main(int, char** argv) {
  const char* binary_env = std::getenv("PICTOSCRIBE_BENCH_BINARY");
  const fs::path binary = binary_env && *binary_env ? fs::path(binary_env) : fs::path(PICTOSCRIBE_BINARY);
  const char* only_env = std::getenv("PICTOSCRIBE_BENCH_ONLY");
  const std::string only = only_env ? only_env : "";
  auto chosen = [&](const std::string& name) { return name.find(only) != std::string::npos; };
  const bool art_only = only == "real";
  const char* art_env = std::getenv("GAME_ART");
  const fs::path art = art_env && *art_env ? fs::path(art_env)
                                          : fs::absolute(argv[0]).parent_path().parent_path() / "game-art";
  if (const char* to = std::getenv("PICTOSCRIBE_BENCH_ART_TO"); to && *to) {
    // Only writes the real-art batch's images there and lists them in images.txt, for runs by hand.
    double largest_mib = 0;
    std::vector<std::string> images = GameArtBatch(art / "files", fs::path(to) / "tiles", largest_mib);
    std::FILE* list = std::fopen((fs::path(to) / "images.txt").c_str(), "w");
    for (const std::string& image : images) std::fprintf(list, "%s\n", image.c_str());
    std::fclose(list);
    return images.empty() ? 1 : 0;
  }
  const fs::path folder = MakeRunFolder(fs::temp_directory_path(), binary);
  if (folder.empty()) {
    std::perror("pictoscribe_run_bench: mkdtemp");
    return 1;
  }
  const fs::path inputs = folder / "inputs";
  const fs::path program = folder / "program" / "pictoscribe";
  fs::create_directories(inputs);

  auto image_mib = [](int side) { return MiB(4.0 * side * side); };
  std::vector<Workload> timed;
  std::vector<Workload> memory;
  if (!art_only) {
    Workload sprites{"200 sprites, 256 x 256 RGBA, in one run", {}, image_mib(256), 2.0, 1.5};
    for (int i = 0; i < 200; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "sprite-%03d.png", i);
      bench::WriteSpritePng(inputs / name, 256, i);
      sprites.images.push_back((inputs / name).string());
    }
    timed.push_back(sprites);
    for (bool translucent : {true, false}) {
      fs::path png = inputs / (translucent ? "photo-translucent.png" : "photo-opaque.png");
      std::uint64_t distinct = bench::WritePhotoPng(png, 4096, translucent);
      std::string name = std::string("4096 x 4096 photo, ") + (translucent ? "alpha below 255" : "opaque") +
                         ", " + std::to_string(distinct) + " distinct values";
      Workload photo{name, {png.string()}, image_mib(4096), translucent ? 1.5 : 1.2, translucent ? 1.3 : 1.0};
      // The opaque photo's peak: the decoded image + 16 MiB.
      if (!translucent) photo.memory_times = 1;
      timed.push_back(photo);
      if (!translucent) memory.push_back({name + ", twice in one run", {png.string(), png.string()}, image_mib(4096)});
    }
    for (int side : {1024, 2048}) {
      fs::path png = inputs / ("random-" + std::to_string(side) + ".png");
      bench::WriteRandomColourPng(png, side);
      memory.push_back({std::to_string(side) + " x " + std::to_string(side) + " random colours",
                        {png.string()}, image_mib(side)});
    }
  }

  bool ok = true;
  for (const Workload& w : timed) ok = (!chosen(w.name) || MeasureTime(w, program, folder)) && ok;
  for (const Workload& w : memory) ok = (!chosen(w.name) || MeasureMemory(w, program)) && ok;
  if (std::optional<cpu_set_t> two = TwoCores()) {
    pinned_cores = two;
    for (Workload w : timed) {
      w.name += ", on 2 cores";
      ok = (!chosen(w.name) || MeasureTime(w, program, folder)) && ok;
    }
    pinned_cores.reset();
  }

  // The real-art batch, its program folder and console first on a memory file system, so that
  // no disk's write-back hides the program's own cost, then on the disk of the temporary folder.
  double largest_mib = 0;
  std::vector<std::string> art_images;
  if (chosen(" real game-art images")) art_images = GameArtBatch(art / "files", inputs / "tiles", largest_mib);
  if (!chosen(" real game-art images")) {
  } else if (art_images.empty()) {
    std::printf("real-art batch: skipped, no game art in %s (bench/fetch-game-art fetches it)\n",
                art.c_str());
  } else {
    Workload batch{std::to_string(art_images.size()) + " real game-art images in one run", art_images,
                   largest_mib, 2.0, 1.3};
    // A registry of every colour of the run must be held for its legend: its peak is reported.
    batch.memory_times = 0;
    batch.most_colours = 500000;
    const fs::path shm = "/dev/shm";
    if (IsTmpfs(shm)) {
      fs::path on_tmpfs = MakeRunFolder(shm, binary);
      if (!on_tmpfs.empty()) {
        Workload w = batch;
        w.name += ", on tmpfs";
        ok = MeasureTime(w, on_tmpfs / "program" / "pictoscribe", on_tmpfs) && ok;
        fs::remove_all(on_tmpfs);
      }
    } else {
      std::printf("real-art batch on tmpfs: skipped, /dev/shm is not a tmpfs\n");
    }
    Workload w = batch;
    w.name += ", on disk (" + fs::temp_directory_path().string() + ")";
    w.goal = 0;  // only reported: it follows from the run on tmpfs, plus the disk's own cost
    w.stretch = 0;
    w.rounds = 3;
    ok = MeasureTime(w, program, folder) && ok;
  }
  if (std::getenv("PICTOSCRIBE_BENCH_KEEP")) {
    std::printf("inputs kept in %s\n", inputs.c_str());
  } else {
    fs::remove_all(folder);
  }
  return ok ? 0 : 1;
}
