// Reads a local file into memory in one piece.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/regular_file.h"
#include "retrieval/fetch_limits.h"

namespace kx {

// ReadWholeFile()
//
// The whole content of the file, or empty when it cannot be opened or read, is not a
// regular file, or is larger than maxBytes. The name is handed to the system unchanged.
std::optional<std::string> ReadWholeFile(const std::string& fileName, std::uint64_t maxBytes = kMaxDocumentBytes);

// ReadLocalDocument()
//
// The same with the reason of a failure; never throws.
platform::FileReadResult ReadLocalDocument(const std::string& fileName, std::uint64_t maxBytes);

}  // namespace kx
