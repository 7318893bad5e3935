// The window-test helpers: processes by fork and exec, Xvfb's -displayfd for a free display,
// xdotool, wmctrl and ImageMagick's import through the shell.
#include "x_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>

namespace window_test {

namespace {

// Single-quotes a word for the shell.
std::string Quote(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) {
    // Each embedded quote becomes '\'' (close the quote, an escaped quote, reopen), so it's gives
    // 'it'\''s' and the shell sees the word unchanged.
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace

Pixel Image::At(int x, int y) const {
  // Pixels are stored row by row at 3 bytes each, so (x, y) starts at (y * width + x) * 3. For
  // example, with width 4, pixel (1, 2) starts at byte 27. The arithmetic is done in size_t so
  // large images do not overflow int.
  std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)) * 3;
  return Pixel{rgb[i], rgb[i + 1], rgb[i + 2]};
}

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::vector<std::string>& argv,
                                                  const std::vector<std::string>& env,
                                                  std::string& error) {
  auto child = std::unique_ptr<ChildProcess>(new ChildProcess);
  // The paths are set before fork, so the child, which has a copy of this memory, opens the same
  // files the parent later reads.
  child->outPath_ = (child->streams_ / "stdout").string();
  child->errPath_ = (child->streams_ / "stderr").string();
  pid_t pid = fork();
  if (pid < 0) {
    error = "fork failed";
    return nullptr;
  }
  // The child only ever execs or calls _exit, so it never returns into the test's code or runs its
  // destructors. LSAN_OPTIONS is set before the env entries so that an entry can override or
  // remove it.
  if (pid == 0) {
    // Sanitizer builds: leaks inside system libraries are not the program's.
    setenv("LSAN_OPTIONS", "suppressions=" WINDOW_TEST_LSAN_SUPPRESSIONS ":print_suppressions=0",
           1);
    for (const std::string& entry : env) {
      std::size_t eq = entry.find('=');
      // An entry without '=' removes that variable.
      if (eq == std::string::npos) {
        unsetenv(entry.c_str());
      } else {
        setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
      }
    }
    int out = open(child->outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(child->errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int in = open("/dev/null", O_RDONLY);
    // A failed redirection exits with 127, as a failed exec does below, so the parent sees 127
    // either way.
    if (out < 0 || err < 0 || in < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> args;
    // execvp wants char* const[]. The strings stay alive until exec replaces the process image.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  child->pid_ = pid;
  return child;
}

ChildProcess::~ChildProcess() {
  if (Running()) Terminate();
}

std::optional<int> ChildProcess::WaitExit(milliseconds timeout) {
  WaitUntil([&] { return !Running(); }, timeout);
  return exit_;
}

bool ChildProcess::Running() {
  // exit_ caches the reaped status, so a reaped pid is never waited on again. pid_ <= 0 means no
  // child was started. waitpid returns 0 while the child lives, and any result other than the pid
  // counts as running.
  if (exit_ || pid_ <= 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  // An exit code is kept as is, and a signal is kept as its negated number: a child ended by
  // SIGKILL (9) gives -9.
  exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  return false;
}

void ChildProcess::Terminate() {
  if (!Running()) return;
  kill(pid_, SIGTERM);
  // SIGTERM gets 3 s. Then SIGKILL gets another 3 s, so Terminate takes at most about 6 s.
  if (!WaitExit(milliseconds(3000))) {
    kill(pid_, SIGKILL);
    WaitExit(milliseconds(3000));
  }
}

std::string ChildProcess::Stdout() const { return fixtures::ReadFile(outPath_); }
std::string ChildProcess::Stderr() const { return fixtures::ReadFile(errPath_); }

std::unique_ptr<XServer> XServer::Start(std::string& whyNot) {
  if (system("command -v Xvfb >/dev/null 2>&1") != 0) {
    whyNot = "Xvfb is not installed (Debian package xvfb)";
    return nullptr;
  }
  // Xvfb inherits the write end through fork and is told its number through -displayfd.
  int fds[2];
  if (pipe(fds) != 0) {
    whyNot = "no pipe for Xvfb";
    return nullptr;
  }
  auto server = std::unique_ptr<XServer>(new XServer);
  // Xvfb writes the number of the display it took to -displayfd once it accepts clients. By
  // default it resets whenever its last client leaves, and refuses connections while it does:
  // between two xdotool calls, or between the program's renderer probe and its window.
  std::string error;
  server->xvfb_ = ChildProcess::Start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen",
                                       "0", "1024x768x24", "-nolisten", "tcp", "-noreset"},
                                      {}, error);
  // The parent closes its write end at once, so Xvfb is the only writer. If Xvfb dies, read sees
  // end of file and the loop stops without waiting out the poll timeout.
  close(fds[1]);
  if (!server->xvfb_) {
    close(fds[0]);
    whyNot = "Xvfb did not start: " + error;
    return nullptr;
  }
  std::string number;
  pollfd readable{fds[0], POLLIN, 0};
  // Each byte gets up to kPatience. Reading stops at a newline, end of file, a read error or a
  // timeout. For example, "1\n" gives number "1" and display ":1".
  while (poll(&readable, 1, static_cast<int>(kPatience.count())) > 0) {
    char c = 0;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    whyNot = "Xvfb did not come up: " + server->xvfb_->Stderr();
    // Returning null destroys server, whose destructor terminates Xvfb.
    return nullptr;
  }
  server->display_ = ":" + number;
  return server;
}

XServer::~XServer() {
  if (windowManager_) windowManager_->Terminate();
  if (xvfb_) xvfb_->Terminate();
}

bool XServer::StartWindowManager(std::string& whyNot) {
  std::string error;
  windowManager_ = ChildProcess::Start({"openbox", "--sm-disable"},
                                       {"DISPLAY=" + display_, "XDG_CONFIG_HOME=/nonexistent"},
                                       error);
  if (!windowManager_) {
    whyNot = "openbox did not start: " + error;
    return false;
  }
  // The predicate polls wmctrl -m every 20 ms. It is also true once openbox has exited, which is
  // why Running is checked again after the wait.
  bool ready = WaitUntil(
      [&] {
        int status = 0;
        Run("wmctrl -m >/dev/null 2>&1", &status);
        return status == 0 || !windowManager_->Running();
      },
      kPatience);
  if (!ready || !windowManager_->Running()) {
    whyNot = "openbox is not managing the display: " + windowManager_->Stderr();
    return false;
  }
  return true;
}

std::string XServer::Run(const std::string& command, int* status) const {
  // The shell assignment puts DISPLAY into the environment of the command it prefixes.
  std::string line = "DISPLAY=" + display_ + " " + command;
  FILE* pipe = popen(line.c_str(), "r");
  if (!pipe) {
    if (status) *status = -1;
    return {};
  }
  std::string out;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  int result = pclose(pipe);
  // The command's exit code. -1 when the shell ended by a signal or popen failed.
  if (status) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  return out;
}

std::unique_ptr<ChildProcess> XServer::StartProgram(const std::string& path,
                                                    std::vector<std::string> env) const {
  // DISPLAY goes first, so a DISPLAY entry in env, applied later in the child, wins.
  env.insert(env.begin(), "DISPLAY=" + display_);
  std::string error;
  return ChildProcess::Start({path}, env, error);
}

std::vector<std::string> XServer::FindWindows(const std::string& namePattern) const {
  std::istringstream out(Run("xdotool search --onlyvisible --name " + Quote(namePattern) +
                             " 2>/dev/null"));
  std::vector<std::string> ids;
  // One id per line, with blank lines dropped. No match or a failing xdotool gives an empty list,
  // since stderr is discarded.
  for (std::string id; std::getline(out, id);) {
    if (!id.empty()) ids.push_back(id);
  }
  return ids;
}

std::string XServer::WaitForWindow(const std::string& namePattern, milliseconds timeout) const {
  std::string found;
  WaitUntil(
      [&] {
        std::vector<std::string> ids = FindWindows(namePattern);
        // Polls every 20 ms and keeps the first of possibly several ids.
        if (!ids.empty()) found = ids.front();
        return !found.empty();
      },
      timeout);
  return found;
}

std::pair<int, int> XServer::WindowSize(const std::string& window) const {
  std::istringstream out(Run("xdotool getwindowgeometry --shell " + window));
  int width = 0, height = 0;
  for (std::string line; std::getline(out, line);) {
    // A line such as "WIDTH=640" gives 640. A field that never appears stays 0.
    if (line.starts_with("WIDTH=")) width = std::atoi(line.c_str() + 6);
    if (line.starts_with("HEIGHT=")) height = std::atoi(line.c_str() + 7);
  }
  return {width, height};
}

void XServer::Focus(const std::string& window) const {
  // --sync makes xdotool wait until the focus has actually moved.
  Run("xdotool windowfocus --sync " + window + " >/dev/null 2>&1");
}

void XServer::Key(const std::string& key) const { Run("xdotool key " + Quote(key)); }
void XServer::KeyDown(const std::string& key) const { Run("xdotool keydown " + Quote(key)); }
void XServer::KeyUp(const std::string& key) const { Run("xdotool keyup " + Quote(key)); }

std::optional<Image> XServer::Screenshot(const std::string& window) const {
  fixtures::TempFolder folder("window_test_shot");
  std::string path = (folder / "window.ppm").string();
  int status = 0;
  // For a window that is gone, import waits for a click to choose another one: the timeout ends
  // that wait, so a program that died fails the test instead of hanging it.
  Run("timeout 10 import -window " + window + " -depth 8 ppm:" + Quote(path) + " 2>/dev/null",
      &status);
  std::string data = fixtures::ReadFile(path);
  if (status != 0) return std::nullopt;
  // Binary PPM: "P6", width, height, maximum value, one whitespace byte, then the pixels.
  std::istringstream header(data);
  std::string magic;
  int maxValue = 0;
  Image image;
  // >> skips spaces and newlines alike. "P6\n320 240\n255\n" gives P6, 320, 240 and 255.
  header >> magic >> image.width >> image.height >> maxValue;
  if (magic != "P6" || maxValue != 255 || image.width <= 0 || image.height <= 0) {
    return std::nullopt;
  }
  // After the maximum value, tellg points at the single whitespace byte, and +1 skips it to the
  // first pixel.
  std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
  std::size_t size = static_cast<std::size_t>(image.width) * image.height * 3;
  // A short file gives nothing. For example, 320 x 240 needs 230400 bytes after start.
  if (data.size() < start + size) return std::nullopt;
  image.rgb.assign(data.begin() + static_cast<std::ptrdiff_t>(start),
                   data.begin() + static_cast<std::ptrdiff_t>(start + size));
  return image;
}

bool WritePng(const Image& image, const std::string& path) {
  fixtures::TempFolder folder("window_test_png");
  std::string ppm = (folder / "picture.ppm").string();
  // The same header form that Screenshot reads: P6, width and height, maximum 255, one newline.
  std::string header = "P6\n" + std::to_string(image.width) + " " +
                       std::to_string(image.height) + "\n255\n";
  fixtures::WriteFile(ppm, header + std::string(image.rgb.begin(), image.rgb.end()));
  // -strip: no time stamps in the file, so the same picture gives the same bytes.
  int status = system(("convert ppm:" + Quote(ppm) + " -strip png:" + Quote(path) +
                       " 2>/dev/null").c_str());
  // True only when system reports a zero status, that is, convert exited with code 0.
  return status == 0;
}

}  // namespace window_test
