// TStream: buffered writes into a file that gets its name only when it is complete.
#include "platform/core/stream.h"

#include <cerrno>
#include <unistd.h>

namespace {

// Threshold in bytes (64 KiB). A buffer that reaches it is written out, and a Write of at least
// this much skips the buffer.
constexpr std::size_t kBufferSize = 1 << 16;

// Keeps the trailing slash, so StreamFile::Create can append its hidden name directly:
// "out/log.txt" gives "out/", and "log.txt" gives "", the working folder.
std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

Result<std::shared_ptr<TStream>> TStream::WriteNew(std::string stem, std::string extension) {
  Result<StreamFile> file = StreamFile::Create(FolderOf(stem + extension));
  if (!file) return file.error();
  return std::shared_ptr<TStream>(
      new TStream(std::move(file).value(), std::move(stem), std::move(extension)));
}

TStream::TStream(StreamFile file, std::string stem, std::string extension)
    : file_(std::move(file)), stem_(std::move(stem)), extension_(std::move(extension)) {
  buffer_.reserve(kBufferSize);
}

void TStream::WriteLine(std::string_view line) {
  // After a failure, or once Close has run (fd is then -1), writes are dropped; the first error
  // stays in error_ for Close to report.
  if (file_.fd() < 0 || error_) return;
  buffer_.append(line);
  buffer_.append("\r\n");
  // The buffer may pass kBufferSize by up to one line before it is flushed.
  if (buffer_.size() >= kBufferSize) FlushBuffer();
}

void TStream::Write(std::string_view text) {
  if (file_.fd() < 0 || error_) return;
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
  // Loops over short writes and retries on EINTR. A write of 0 bytes becomes EIO so that the loop
  // cannot spin forever.
  while (done < text.size() && !error_) {
    ssize_t n = write(file_.fd(), text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      error_ = SystemError(errno);
    } else if (n == 0) {
      error_ = SystemError(EIO);
    }
  }
}

void TStream::FlushBuffer() {
  WriteOut(buffer_);
  // The buffer is cleared even if the write failed; error_ then holds the failure for Close.
  buffer_.clear();
}

Result<std::string> TStream::Close() {
  if (file_.fd() < 0) return Error{ErrorKind::Io, "already closed"};
  FlushBuffer();
  if (error_) {
    // Nothing is published after a failed write. The failed name is the one the file would have
    // had: if "log.txt" exists, "log-2.txt".
    file_.Discard();
    failed_name_ = StreamFile::FreeName(stem_, extension_);
    return *error_;
  }
  Result<std::string> published = file_.Publish(stem_, extension_);
  if (!published) failed_name_ = file_.failed_name();
  return published;
}
