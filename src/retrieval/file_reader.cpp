// Local documents are read whole, through the one reader of regular files, so a file
// name reaches the file system exactly as the caller wrote it, in the narrow code page
// it came in, and nothing but a regular file within the size limit is read.
#include "retrieval/file_reader.h"

#include <utility>

namespace kx {

platform::FileReadResult ReadLocalDocument(const std::string& fileName, std::uint64_t maxBytes) {
  return platform::ReadRegularFile(fileName, maxBytes);
}

std::optional<std::string> ReadWholeFile(const std::string& fileName, std::uint64_t maxBytes) {
  platform::FileReadResult result = ReadLocalDocument(fileName, maxBytes);
  if (result.status != platform::FileReadStatus::Read) return std::nullopt;
  return std::string(result.bytes.View());
}

}  // namespace kx
