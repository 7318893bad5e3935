// Helpers for window tests: a private Xvfb on a free display, a window manager, programs started
// on it, keys pressed with xdotool, and screenshots read as RGB pixels.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/files.h"

namespace window_test {

using std::chrono::milliseconds;

// Long enough for a loaded CI machine with sanitizers; waits end as soon as the thing happens.
constexpr milliseconds kPatience{15000};

struct Pixel {
  int r = 0, g = 0, b = 0;
  bool operator==(const Pixel&) const = default;
  bool Black() const { return r == 0 && g == 0 && b == 0; }
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // row by row, 3 bytes a pixel
  Pixel At(int x, int y) const;
};

// A child process whose stdout and stderr go to files in a temporary folder of its own. Killed
// if still running when destroyed.
class ChildProcess {
 public:
  // argv[0] is a path. `env` entries are "NAME=value" to set, or "NAME" alone to remove.
  static std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& argv,
                                             const std::vector<std::string>& env,
                                             std::string& error);
  ~ChildProcess();

  // The exit code, or -N when ended by signal N; nothing when still running after `timeout`.
  std::optional<int> WaitExit(milliseconds timeout);
  bool Running();
  void Terminate();  // SIGTERM, then SIGKILL if it does not end
  std::string Stdout() const;
  std::string Stderr() const;
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::optional<int> exit_;
  fixtures::TempFolder streams_{"window_test_child"};
  std::string outPath_, errPath_;
};

class XServer {
 public:
  // Starts Xvfb on a display it picks itself. Null with the reason when no X server can start.
  static std::unique_ptr<XServer> Start(std::string& whyNot);
  ~XServer();

  const std::string& Display() const { return display_; }

  // openbox, ready when wmctrl can talk to it; needed for close requests (wmctrl -c).
  bool StartWindowManager(std::string& whyNot);

  // Runs a shell command with DISPLAY set to this server; its stdout, exit status in `status`.
  std::string Run(const std::string& command, int* status = nullptr) const;

  // Starts a program on this display; `env` as for ChildProcess::Start.
  std::unique_ptr<ChildProcess> StartProgram(const std::string& path,
                                             std::vector<std::string> env = {}) const;

  // Ids of the windows whose name matches the regular expression, as xdotool search gives them.
  std::vector<std::string> FindWindows(const std::string& namePattern) const;
  // Waits for one such window to be shown; its id, or "" after `timeout`.
  std::string WaitForWindow(const std::string& namePattern, milliseconds timeout) const;
  // Width and height of the window's inside.
  std::pair<int, int> WindowSize(const std::string& window) const;

  // Gives the window the keyboard focus, then sends keys (xdotool key names: "Escape", "a").
  void Focus(const std::string& window) const;
  void Key(const std::string& key) const;
  void KeyDown(const std::string& key) const;
  void KeyUp(const std::string& key) const;

  // The window's inside as it is on screen.
  std::optional<Image> Screenshot(const std::string& window) const;

 private:
  std::unique_ptr<ChildProcess> xvfb_;
  std::unique_ptr<ChildProcess> windowManager_;
  std::string display_;
};

// Writes the picture as a PNG file (through ImageMagick's convert); whether that worked.
bool WritePng(const Image& image, const std::string& path);

// Sleeps in small steps until `done` is true or `timeout` passes; whether it became true.
template <typename Done>
bool WaitUntil(Done done, milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(milliseconds(20));
  }
  return true;
}

}  // namespace window_test
