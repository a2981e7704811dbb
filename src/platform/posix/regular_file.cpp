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
#include <string>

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

// The usual words for the errors opening or reading a file gives. Our own table rather
// than strerror: its text follows the process locale.
std::string ReasonOf(int error) {
  switch (error) {
    case ENOENT: return "No such file or directory";
    case EACCES:
    case EPERM: return "Permission denied";
    case EISDIR: return "Is a directory";
    case ENOTDIR: return "Not a directory";
    case ELOOP: return "Too many levels of symbolic links";
    case ENAMETOOLONG: return "File name too long";
    case EMFILE:
    case ENFILE: return "Too many open files";
    case EIO: return "Input/output error";
    default: break;
  }
  return "system error " + std::to_string(error);
}

std::string NotRegularReason(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return ReasonOf(EISDIR);
  return "Not a regular file";
}

}  // namespace

FileReadResult ReadRegularFile(const std::string& fileName, std::uint64_t maxBytes) {
  FileReadResult result;
  const Descriptor file(open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.Get() < 0) {
    result.reason = ReasonOf(errno);
    return result;
  }
  struct stat info {};
  if (fstat(file.Get(), &info) != 0) {
    result.reason = ReasonOf(errno);
    return result;
  }
  if (!S_ISREG(info.st_mode) || info.st_size < 0) {
    result.reason = NotRegularReason(info);
    return result;
  }
  if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
    result.status = FileReadStatus::TooLarge;
    return result;
  }
  const int flags = fcntl(file.Get(), F_GETFL);
  if (flags < 0 || fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    result.reason = ReasonOf(errno);
    return result;
  }
  try {
    result.status = ReadAll(file.Get(), static_cast<std::uint64_t>(info.st_size), maxBytes, result.bytes);
  } catch (const std::bad_alloc&) {
    result.status = FileReadStatus::OutOfMemory;
  } catch (const std::length_error&) {
    result.status = FileReadStatus::OutOfMemory;
  }
  if (result.status == FileReadStatus::Unreadable) result.reason = ReasonOf(errno);
  if (result.status != FileReadStatus::Read) result.bytes = ByteBuffer();
  return result;
}

}  // namespace kx::platform
