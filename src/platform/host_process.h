// What the platform tells about the running process for the host's initialisation
// file: the file name of the executable, the separator that ends its directory, and
// the reading of an integer key the way the platform reads such files.
#pragma once

#include <string>
#include <string_view>

namespace kx::platform {

// The last character of a directory part in ExecutableFileName.
#ifdef _WIN32
inline constexpr char16_t kDirectorySeparator = u'\\';
#else
inline constexpr char16_t kDirectorySeparator = u'/';
#endif

// The full file name of the executable of this process; empty when the platform cannot
// tell. On Windows at most 1024 units are asked for.
std::u16string ExecutableFileName();

// The integer of a key in an initialisation file: the system's profile reader on
// Windows, the reader of ini_file.h elsewhere. fallback when the file, the section or
// the key is missing.
int ProfileInteger(const std::u16string& fileName, std::u16string_view section, std::u16string_view key, int fallback);

}  // namespace kx::platform
