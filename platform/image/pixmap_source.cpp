// ByteSource over a file descriptor (buffered reads) and over memory.
#include "platform/image/pixmap_source.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "platform/core/files.h"

namespace {

// Head() serves this many leading bytes; FileSource captures them once when it is built, so
// telling formats apart needs no further reads.
constexpr std::size_t kHeadSize = 32;
// Read refills a 64 KiB (65536-byte) buffer, so a decoder asking for a few bytes at a time costs
// one read call per 65536 bytes.
constexpr std::size_t kBufferSize = 1 << 16;

// A descriptor closed with its owner, also when memory runs short on the way to the source.
struct OwnedFd {
  int fd;
  explicit OwnedFd(int f) : fd(f) {}
  // The moved-from owner is left holding -1, so only one destructor closes the descriptor;
  // assignment is deleted, so an open descriptor is never overwritten.
  OwnedFd(OwnedFd&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
  OwnedFd& operator=(OwnedFd&&) = delete;
  ~OwnedFd() {
    if (fd >= 0) close(fd);
  }
};

class FileSource : public ByteSource {
 public:
  // owned_ is declared before fd_, so it is built first and fd_ copies a descriptor it already
  // holds. The head comes from pread at offset 0, which leaves the file offset alone, so the first
  // Read still starts at byte 0. A failed or empty pread gives a head of 0 bytes.
  FileSource(OwnedFd fd, std::uint64_t size) : owned_(std::move(fd)), fd_(owned_.fd) {
    size_ = size;
    ssize_t n = pread(fd_, head_, sizeof head_, 0);
    head_size_ = n > 0 ? static_cast<std::size_t>(n) : 0;
    buffer_.resize(kBufferSize);
  }

  // Copies from the buffer and refills it each time it runs dry. Asked for 100000 bytes, it copies
  // 65536, refills, then copies 34464. It stops short only when Refill finds the end or an error.
  std::size_t Read(unsigned char* to, std::size_t n) override {
    std::size_t done = 0;
    while (done < n) {
      if (at_ == filled_ && !Refill()) break;
      std::size_t take = std::min(n - done, filled_ - at_);
      std::memcpy(to + done, buffer_.data() + at_, take);
      at_ += take;
      done += take;
    }
    return done;
  }

  Result<std::span<const unsigned char>> All() override {
    // Refuses sizes above SIZE_MAX / 2 before allocating whole_.
    if (size_ > SIZE_MAX / 2) return WithContext("file", Error{ErrorKind::TooLarge, "too large"});
    // The size comes from fstat at open; pread from offset 0 makes the result independent of how
    // far Read has got. The span points into whole_ and lasts until the next All call or the
    // source's end.
    whole_.resize(static_cast<std::size_t>(size_));
    std::size_t done = 0;
    while (done < whole_.size()) {
      ssize_t n = pread(fd_, whole_.data() + done, whole_.size() - done,
                        static_cast<off_t>(done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return SystemError(errno, "file");
      if (n == 0) break;  // the file shrank while being read
      done += static_cast<std::size_t>(n);
    }
    whole_.resize(done);
    return std::span<const unsigned char>(whole_);
  }

  std::span<const unsigned char> Head() const override { return {head_, head_size_}; }

 private:
  // Retries reads interrupted by a signal. A real error is kept in read_error_, and both an error
  // and the end of the file leave filled_ at 0 and return false, so Read returns a short count.
  bool Refill() {
    for (;;) {
      ssize_t n = read(fd_, buffer_.data(), buffer_.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) read_error_ = SystemError(errno, "file");
      at_ = 0;
      filled_ = n > 0 ? static_cast<std::size_t>(n) : 0;
      return filled_ > 0;
    }
  }

  OwnedFd owned_;
  int fd_;
  std::vector<unsigned char> buffer_;
  std::size_t at_ = 0;
  std::size_t filled_ = 0;
  unsigned char head_[kHeadSize] = {};
  std::size_t head_size_ = 0;
  std::vector<unsigned char> whole_;
};

class BlockSource : public ByteSource {
 public:
  // The span does not own the bytes; the caller keeps them alive as long as the source.
  explicit BlockSource(std::span<const unsigned char> bytes) : bytes_(bytes) {
    size_ = bytes.size();
  }
  std::size_t Read(unsigned char* to, std::size_t n) override {
    // at_ never passes bytes_.size(), so the subtraction cannot wrap; at the end take is 0 and
    // nothing is copied.
    std::size_t take = std::min(n, bytes_.size() - at_);
    if (take > 0) std::memcpy(to, bytes_.data() + at_, take);
    at_ += take;
    return take;
  }
  // Returns every byte regardless of how far Read has got.
  Result<std::span<const unsigned char>> All() override { return bytes_; }
  std::span<const unsigned char> Head() const override {
    return bytes_.first(std::min(bytes_.size(), kHeadSize));
  }

 private:
  std::span<const unsigned char> bytes_;
  std::size_t at_ = 0;
};

Error NotAFileError(mode_t mode) {
  return WithContext("file", Error{ErrorKind::NotAFile, NotARegularFile(mode)});
}

}  // namespace

Result<std::unique_ptr<ByteSource>> OpenFileSource(const std::string& path) {
  // An empty path fails as NotFound before any system call.
  if (path.empty()) return WithContext("file", Error{ErrorKind::NotFound, "empty path"});
  // Look before opening: opening a FIFO or some devices could block.
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return SystemError(errno, "file");
  if (!S_ISREG(info.st_mode)) return NotAFileError(info.st_mode);
  // O_NONBLOCK in case the path was swapped for a FIFO in between; checked again below.
  OwnedFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.fd < 0) return SystemError(errno, "file");
  // Checks the descriptor itself, since the path may name a different file than the one stat saw.
  if (fstat(fd.fd, &info) != 0 || !S_ISREG(info.st_mode)) return NotAFileError(info.st_mode);
  int flags = fcntl(fd.fd, F_GETFL);
  // Clears O_NONBLOCK so later reads block as usual; if fcntl fails, the flag stays set.
  if (flags >= 0) fcntl(fd.fd, F_SETFL, flags & ~O_NONBLOCK);
  return std::unique_ptr<ByteSource>(
      std::make_unique<FileSource>(std::move(fd), static_cast<std::uint64_t>(info.st_size)));
}

std::unique_ptr<ByteSource> MemorySource(std::span<const unsigned char> bytes) {
  return std::make_unique<BlockSource>(bytes);
}
