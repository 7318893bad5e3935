// StreamFile: an unnamed file linked under its final name, or a short hidden name where the file
// system has no unnamed files, guarded against the signals that end a program.
#include "platform/core/stream_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/core/removal_on_signal.h"

namespace {

constexpr int kMostNameTries = 100000;
constexpr int kMostTempTries = 100;

std::string ProcPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// An unnamed file in `folder`, or -1 when the file system or the system cannot give one that can
// be linked later.
int OpenUnnamed(const std::string& folder) {
  // It is linked through /proc, looked for once.
  static const bool proc_mounted = access("/proc/self/fd", X_OK) == 0;
  if (!proc_mounted) return -1;
  return open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

// Moves `from` to `to` unless `to` exists; errno EEXIST when it does.
int RenameNoReplace(const char* from, const char* to) {
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // File systems without RENAME_NOREPLACE: link() refuses an existing name just as well.
  if (link(from, to) != 0) return -1;
  unlink(from);
  return 0;
}

// Candidate n of STEM EXT, STEM-2 EXT, STEM-3 EXT, ...
std::string Candidate(const std::string& stem, const std::string& extension, int n) {
  return n == 1 ? stem + extension : stem + "-" + std::to_string(n) + extension;
}

}  // namespace

std::string StreamFile::FreeName(const std::string& stem, const std::string& extension) {
  struct stat info {};
  for (int n = 1; n <= kMostNameTries; ++n) {
    std::string candidate = Candidate(stem, extension, n);
    if (fstatat(AT_FDCWD, candidate.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return candidate;
  }
  return stem + extension;
}

Result<StreamFile> StreamFile::Create(const std::string& folder, Kind kind) {
  if (kind == Kind::kUnnamedWherePossible) {
    int fd = OpenUnnamed(folder);
    if (fd >= 0) return StreamFile(fd, "");
    // File systems without unnamed files refuse in several ways (EOPNOTSUPP, EISDIR, EINVAL), and
    // some refuse differently from a named file (a removed folder gives EPERM on ext4): the hidden
    // name is tried next, and where it fails too, its reason is the one the user reads.
  }
  // Short, so that any final name the file system accepts still has room; the process id keeps
  // other processes' hidden files out of reach of this one's cleanup.
  for (int attempt = 0; attempt < kMostTempTries; ++attempt) {
    std::string temp = folder + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    int slot = ClaimRemovalOnSignal(temp);
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ArmRemovalOnSignal(slot);
      StreamFile file(fd, std::move(temp));
      file.removal_slot_ = slot;
      return file;
    }
    int open_error = errno;
    ReleaseRemovalOnSignal(slot);
    if (open_error != EEXIST) return SystemError(open_error);
  }
  return Error{ErrorKind::Io, "no free temporary name"};
}

StreamFile::StreamFile(int fd, std::string temp_path) : fd_(fd), temp_path_(std::move(temp_path)) {}

StreamFile::StreamFile(StreamFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), temp_path_(std::exchange(other.temp_path_, {})),
      removal_slot_(std::exchange(other.removal_slot_, -1)) {}

StreamFile& StreamFile::operator=(StreamFile&& other) noexcept {
  if (this != &other) {
    Discard();
    fd_ = std::exchange(other.fd_, -1);
    temp_path_ = std::exchange(other.temp_path_, {});
    removal_slot_ = std::exchange(other.removal_slot_, -1);
  }
  return *this;
}

StreamFile::~StreamFile() { Discard(); }

bool StreamFile::LinkAs(const std::string& name) const {
  if (temp_path_.empty()) {
    // linkat refuses an existing name, so a published file is never replaced.
    return linkat(AT_FDCWD, ProcPath(fd_).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
  }
  return RenameNoReplace(temp_path_.c_str(), name.c_str()) == 0;
}

Result<std::string> StreamFile::Publish(const std::string& stem, const std::string& extension) {
  failed_name_.clear();
  if (fd_ < 0) return Error{ErrorKind::Io, "already closed"};
  const bool unnamed = temp_path_.empty();
  // A named file is closed first, so a failed close never publishes; an unnamed one needs its
  // descriptor to be linked, and a failed close takes the new name away again.
  if (!unnamed) {
    int closed = close(fd_);
    fd_ = -1;
    if (closed != 0) {
      Error error = SystemError(errno);
      Discard();
      failed_name_ = FreeName(stem, extension);
      return error;
    }
  }
  std::string name;
  for (int n = 1; n <= kMostNameTries && name.empty(); ++n) {
    std::string candidate = Candidate(stem, extension, n);
    if (LinkAs(candidate)) {
      name = std::move(candidate);
    } else if (errno != EEXIST) {
      Error error = SystemError(errno);
      Discard();
      failed_name_ = std::move(candidate);
      return error;
    }
  }
  if (name.empty()) {
    Discard();
    failed_name_ = stem + extension;
    return Error{ErrorKind::Io, "every candidate name is taken"};
  }
  if (unnamed) {
    int closed = close(fd_);
    fd_ = -1;
    if (closed != 0) {
      Error error = SystemError(errno);
      unlink(name.c_str());
      failed_name_ = std::move(name);
      return error;
    }
  } else {
    temp_path_.clear();
    ReleaseRemovalOnSignal(std::exchange(removal_slot_, -1));
  }
  return name;
}

void StreamFile::Discard() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  if (!temp_path_.empty()) {
    unlink(temp_path_.c_str());
    temp_path_.clear();
  }
  ReleaseRemovalOnSignal(std::exchange(removal_slot_, -1));
}
