// Reads a local file into memory in one piece.
#pragma once

#include <optional>
#include <string>

namespace kx {

// The whole content of the file, or empty when it cannot be opened or read. The name is
// handed to the runtime's file opening call unchanged.
std::optional<std::string> ReadWholeFile(const std::string& fileName);

}  // namespace kx
