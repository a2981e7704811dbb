// Regular files only, without a window in which something else could block us: the name
// is opened non-blocking (opening a FIFO that has no writer would otherwise wait for one),
// the descriptor itself is checked, and only then is it switched back to blocking reads.
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <stdexcept>

namespace kx::platform {
namespace {

// The piece read at a time once the size the file reported has been read (a file may
// grow while it is read, and some report a size of 0).
constexpr std::size_t kReadPieceBytes = 65536;

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

// Reads up to count bytes at data; the number read (short only at the end of the file),
// or -1 after an error.
ssize_t ReadFully(int fd, char* data, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = read(fd, data + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

FileReadStatus ReadAll(int fd, std::uint64_t reportedSize, std::uint64_t maxBytes, ByteBuffer& bytes) {
  const auto reported = static_cast<std::size_t>(reportedSize);
  const ssize_t first = ReadFully(fd, bytes.Extend(reported), reported);
  if (first < 0) return FileReadStatus::Unreadable;
  if (static_cast<std::size_t>(first) < reported) {
    bytes.Truncate(static_cast<std::size_t>(first));
    return FileReadStatus::Read;
  }
  for (;;) {
    char piece[kReadPieceBytes];
    const ssize_t n = ReadFully(fd, piece, sizeof piece);
    if (n < 0) return FileReadStatus::Unreadable;
    if (n == 0) return FileReadStatus::Read;
    if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) return FileReadStatus::TooLarge;
    bytes.Append(piece, static_cast<std::size_t>(n));
  }
}

}  // namespace

FileReadResult ReadRegularFile(const std::string& fileName, std::uint64_t maxBytes) {
  FileReadResult result;
  const Descriptor file(open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.Get() < 0) return result;
  struct stat info {};
  if (fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) return result;
  if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
    result.status = FileReadStatus::TooLarge;
    return result;
  }
  const int flags = fcntl(file.Get(), F_GETFL);
  if (flags < 0 || fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return result;
  try {
    result.status = ReadAll(file.Get(), static_cast<std::uint64_t>(info.st_size), maxBytes, result.bytes);
  } catch (const std::bad_alloc&) {
    result.status = FileReadStatus::OutOfMemory;
  } catch (const std::length_error&) {
    result.status = FileReadStatus::OutOfMemory;
  }
  if (result.status != FileReadStatus::Read) result.bytes = ByteBuffer();
  return result;
}

}  // namespace kx::platform
