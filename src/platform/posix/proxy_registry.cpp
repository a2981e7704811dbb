// The current user's registry as a folder: each level of a key a subfolder, each string
// value a file holding its bytes. The registry keeps a string with a terminating zero
// byte, so a value fits the 100-byte buffer with at most 99 bytes of its own.
#include "platform/proxy_registry.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/regular_file.h"

namespace kx::platform {
namespace {

std::optional<std::filesystem::path> FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::filesystem::path(value);
}

// The folder of the current user's registry; empty when nothing names one.
std::optional<std::filesystem::path> RegistryRoot() {
  if (auto own = FromEnvironment("KXWSDL_REGISTRY")) return own;
  if (auto config = FromEnvironment("XDG_CONFIG_HOME")) return *config / "kxwsdl" / "registry";
  if (auto home = FromEnvironment("HOME")) return *home / ".config" / "kxwsdl" / "registry";
  return std::nullopt;
}

std::filesystem::path KeyFolder(std::filesystem::path root, std::string_view key) {
  for (std::size_t start = 0; start <= key.size();) {
    const std::size_t end = std::min(key.find('\\', start), key.size());
    if (end > start) root /= std::string(key.substr(start, end - start));
    start = end + 1;
  }
  return root;
}

}  // namespace

ProxyValue ReadProxyValue(const std::string& valueName) {
  const auto root = RegistryRoot();
  if (!root) return {};
  const std::filesystem::path key = KeyFolder(*root, kProxySettingsKey);
  std::error_code error;
  if (!std::filesystem::is_directory(key, error)) return {};
  ProxyValue value{true, {}};
  if (valueName.empty() || valueName.find_first_of("/\\") != std::string::npos) return value;
  // A value holds at most one byte less than the room, which keeps its terminator; a
  // longer one reads as empty, as does a value file that is not a regular file.
  const FileReadResult file = ReadRegularFile((key / valueName).string(), kProxyValueCapacity - 1);
  if (file.status != FileReadStatus::Read) return value;
  value.text = ProxyValueText(file.bytes.View());
  return value;
}

std::string ProxyEnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string{} : std::string(value);
}

}  // namespace kx::platform
