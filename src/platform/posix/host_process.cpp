// The running executable from /proc/self/exe, and the initialisation file read by our
// own reader.
#include "platform/host_process.h"

#include <unistd.h>

#include <vector>

#include "base/utf8.h"
#include "platform/ini_file.h"

namespace kx::platform {

std::u16string ExecutableFileName() {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0) return {};
    if (static_cast<std::size_t>(length) < buffer.size()) {
      return DecodeUtf8(std::string_view(buffer.data(), static_cast<std::size_t>(length)));
    }
    buffer.resize(buffer.size() * 2);  // possibly cut: ask again with more room
  }
}

int ProfileInteger(const std::u16string& fileName, std::u16string_view section, std::u16string_view key, int fallback) {
  return ReadIniFileInteger(EncodeUtf8(fileName), section, key, fallback);
}

}  // namespace kx::platform
