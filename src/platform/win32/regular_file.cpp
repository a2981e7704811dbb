// Regular files only: the name is opened through the narrow-character call (the same
// code page the C runtime's fopen uses), and only a disk file is read. A named pipe, a
// console or another device answers a different file type and is refused; a directory
// does not open without backup semantics.
#include "platform/regular_file.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <memory>
#include <new>
#include <stdexcept>
#include <string>

namespace kx::platform {
namespace {

// The most one ReadFile call is asked for.
constexpr DWORD kReadPieceBytes = 1u << 20;

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};

// Reads until the end of the file; a file that grows past the limit while it is read is
// too large.
FileReadStatus ReadAll(HANDLE file, std::uint64_t reportedSize, std::uint64_t maxBytes, ByteBuffer& bytes) {
  bytes.Reserve(static_cast<std::size_t>(reportedSize));
  std::unique_ptr<char[]> piece(new char[kReadPieceBytes]);
  for (;;) {
    DWORD count = 0;
    if (!ReadFile(file, piece.get(), kReadPieceBytes, &count, nullptr)) return FileReadStatus::Unreadable;
    if (count == 0) return FileReadStatus::Read;
    if (bytes.size() + count > maxBytes) return FileReadStatus::TooLarge;
    bytes.Append(piece.get(), count);
  }
}

// The usual words for the errors opening or reading a file gives, the same as off Windows.
std::string ReasonOf(DWORD error, const std::string& fileName) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH: return "No such file or directory";
    case ERROR_ACCESS_DENIED: {
      // A folder does not open without backup semantics: it answers access denied.
      const DWORD attributes = GetFileAttributesA(fileName.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return "Is a directory";
      return "Permission denied";
    }
    case ERROR_SHARING_VIOLATION: return "The file is in use by another process";
    case ERROR_FILENAME_EXCED_RANGE: return "File name too long";
    case ERROR_TOO_MANY_OPEN_FILES: return "Too many open files";
    default: break;
  }
  return "system error " + std::to_string(error);
}

}  // namespace

FileReadResult ReadRegularFile(const std::string& fileName, std::uint64_t maxBytes) {
  FileReadResult result;
  const Handle file(CreateFileA(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.Get() == INVALID_HANDLE_VALUE) {
    result.reason = ReasonOf(GetLastError(), fileName);
    return result;
  }
  if (GetFileType(file.Get()) != FILE_TYPE_DISK) {
    result.reason = "Not a regular file";
    return result;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file.Get(), &info)) {
    result.reason = ReasonOf(GetLastError(), fileName);
    return result;
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    result.reason = "Is a directory";
    return result;
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0) {
    result.reason = ReasonOf(GetLastError(), fileName);
    return result;
  }
  if (static_cast<std::uint64_t>(size.QuadPart) > maxBytes) {
    result.status = FileReadStatus::TooLarge;
    return result;
  }
  try {
    result.status = ReadAll(file.Get(), static_cast<std::uint64_t>(size.QuadPart), maxBytes, result.bytes);
  } catch (const std::bad_alloc&) {
    result.status = FileReadStatus::OutOfMemory;
  } catch (const std::length_error&) {
    result.status = FileReadStatus::OutOfMemory;
  }
  if (result.status == FileReadStatus::Unreadable) result.reason = ReasonOf(GetLastError(), fileName);
  if (result.status != FileReadStatus::Read) result.bytes = ByteBuffer();
  return result;
}

}  // namespace kx::platform
