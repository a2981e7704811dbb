// Reading a whole file named from outside the program (a document's location, a
// reference, a proxy setting's value file, an initialisation file). Only regular files
// are read: a FIFO, a directory, a device or a socket is refused without blocking, the way
// an unreadable file is, and a file larger than the caller's limit is refused before any
// of it is read.
#pragma once

#include <cstdint>
#include <string>

#include "platform/byte_buffer.h"

namespace kx::platform {

enum class FileReadStatus {
  Read,         // bytes holds the whole content
  Unreadable,   // missing, not a regular file, or an error while opening or reading
  TooLarge,     // larger than the limit
  OutOfMemory,  // the room for the content could not be had
};

struct FileReadResult {
  FileReadStatus status = FileReadStatus::Unreadable;
  ByteBuffer bytes;
  // Why an unreadable file could not be read, in the system's usual words ("No such file
  // or directory", "Is a directory", "Permission denied"), the same on every machine
  // whatever its language; empty when read.
  std::string reason;
};

// ReadRegularFile()
//
// The whole content of the regular file, at most maxBytes of it. The name reaches the
// system unchanged, in the narrow form the C runtime opens (the ANSI code page on
// Windows, UTF-8 elsewhere). Never throws.
FileReadResult ReadRegularFile(const std::string& fileName, std::uint64_t maxBytes);

}  // namespace kx::platform
