// The proxy settings from the registry of the current user: the key opened for querying
// values, each value read through the narrow-character call into a 100-byte buffer.
#include "platform/proxy_registry.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace kx::platform {

ProxyValue ReadProxyValue(const std::string& valueName) {
  const std::string_view narrowKey(kProxySettingsKey);
  const std::wstring keyName(narrowKey.begin(), narrowKey.end());  // the key name is ASCII
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, keyName.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return {};
  ProxyValue value{true, {}};
  BYTE data[kProxyValueCapacity];
  DWORD size = sizeof data;
  if (RegQueryValueExA(key, valueName.c_str(), nullptr, nullptr, data, &size) == ERROR_SUCCESS) {
    const DWORD count = size < sizeof data ? size : static_cast<DWORD>(sizeof data);
    value.text = ProxyValueText(std::string_view(reinterpret_cast<const char*>(data), count));
  }
  RegCloseKey(key);
  return value;
}

std::string ProxyEnvironmentValue(const char*) { return {}; }

}  // namespace kx::platform
