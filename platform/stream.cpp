// TStream: buffered writes into a temporary file, published without ever replacing a file.
#include "platform/stream.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Writes collect in the buffer until it holds 64 KiB, and then go out together through one write
// loop.
constexpr std::size_t kBufferSize = 1 << 16;
constexpr int kMostNameTries = 100000;

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Moves `from` to `to` unless `to` exists; errno EEXIST when it does.
int RenameNoReplace(const char* from, const char* to) {
  // With RENAME_NOREPLACE, renameat2 fails with EEXIST instead of replacing the target; EINVAL or
  // ENOSYS mean the kernel or file system lacks the flag, and only then is the link fallback
  // tried.
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // File systems without RENAME_NOREPLACE: link() refuses an existing name just as well.
  if (link(from, to) != 0) return -1;
  // Once link succeeds the data already sits under the new name, so removing the temporary name
  // only drops the extra link.
  unlink(from);
  return 0;
}

}  // namespace

std::shared_ptr<TStream> TStream::WriteNew(std::string stem, std::string extension,
                                           std::string* error) {
  std::string base = stem + extension;
  std::string folder = FolderOf(base);
  // For stem "out/report" and extension ".txt", folder is "out/" and leaf is "report.txt", so the
  // first temporary name is "out/.report.txt.tmp<pid>-0".
  std::string leaf = base.substr(folder.size());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = folder + "." + leaf + ".tmp" + std::to_string(getpid()) + "-" +
                       std::to_string(attempt);
    // O_EXCL makes open fail with EEXIST rather than open an existing file, so a name clash moves
    // on to the next attempt number.
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      return std::shared_ptr<TStream>(new TStream(fd, temp, std::move(stem), std::move(extension)));
    }
    if (errno != EEXIST) {
      if (error) *error = std::strerror(errno);
      return nullptr;
    }
  }
  if (error) *error = "no free temporary name";
  return nullptr;
}

TStream::TStream(int fd, std::string temp_path, std::string stem, std::string extension)
    : fd_(fd), temp_path_(std::move(temp_path)), stem_(std::move(stem)),
      extension_(std::move(extension)) {
  buffer_.reserve(kBufferSize);
}

TStream::~TStream() { Abandon(); }

void TStream::WriteLine(std::string_view line) {
  // After the first failure, every later write is dropped and the error is kept for Close to
  // report.
  if (fd_ < 0 || error_ != 0) return;
  buffer_.append(line);
  buffer_.append("\r\n");
  if (buffer_.size() >= kBufferSize) FlushBuffer();
}

void TStream::Write(std::string_view text) {
  if (fd_ < 0 || error_ != 0) return;
  if (text.size() >= kBufferSize) {
    // A large block goes out as it is, after what is buffered, without a copy.
    FlushBuffer();
    WriteOut(text);
    return;
  }
  buffer_.append(text);
  if (buffer_.size() >= kBufferSize) FlushBuffer();
}

void TStream::WriteOut(std::string_view text) {
  std::size_t done = 0;
  // Write may accept fewer bytes than asked, so the loop resumes at `done`; EINTR retries, and a
  // zero return is recorded as EIO so the loop cannot spin.
  while (done < text.size() && error_ == 0) {
    ssize_t n = write(fd_, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      error_ = errno;
    } else if (n == 0) {
      error_ = EIO;
    }
  }
}

void TStream::FlushBuffer() {
  WriteOut(buffer_);
  buffer_.clear();
}

WriteResult TStream::Close() {
  WriteResult result;
  if (fd_ < 0) {
    result.error = "already closed";
    return result;
  }
  FlushBuffer();
  // A close failure is recorded only when no write error came first, so the first error met is the
  // one reported.
  if (close(fd_) != 0 && error_ == 0) error_ = errno;
  fd_ = -1;
  if (error_ != 0) {
    result.error = std::strerror(error_);
    Abandon();
    return result;
  }
  for (int n = 1; n <= kMostNameTries; ++n) {
    // For stem "report" and extension ".txt", n = 1 gives "report.txt", n = 2 gives
    // "report-2.txt", and n = 3 gives "report-3.txt".
    std::string name = n == 1 ? stem_ + extension_ : stem_ + "-" + std::to_string(n) + extension_;
    if (RenameNoReplace(temp_path_.c_str(), name.c_str()) == 0) {
      // Clearing the temporary path stops Abandon, and so the destructor, from unlinking the file
      // that was just published.
      temp_path_.clear();
      result.ok = true;
      result.name = std::move(name);
      return result;
    }
    if (errno != EEXIST) {
      result.error = std::strerror(errno);
      Abandon();
      return result;
    }
  }
  result.error = "every candidate name is taken";
  Abandon();
  return result;
}

// Each step checks and clears its own state, so Abandon can run more than once; after Close has
// abandoned the file, the destructor finds nothing left to do.
void TStream::Abandon() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  if (!temp_path_.empty()) {
    unlink(temp_path_.c_str());
    temp_path_.clear();
  }
}
