// The proxy server settings that the host keeps under the current user's registry key,
// read one string value at a time. On Windows this is the registry itself; elsewhere a
// folder of our own stands in for it (see ReadProxyValue).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kx::platform {

// The key of the proxy settings below the current user's root, levels separated by '\'.
inline constexpr char kProxySettingsKey[] = "Software\\Karvell\\Lumaforge\\11.5\\ProxyServer";
// The room for one value's data, its terminating zero byte included; longer data reads as
// an empty text.
inline constexpr std::size_t kProxyValueCapacity = 100;

struct ProxyValue {
  bool keyOpened = false;  // false only when the key itself could not be opened
  std::string text;        // empty when the value is missing, too long or only spaces
};

// ReadProxyValue()
//
// Reads the named string value of the proxy settings key anew. On Windows: the key under
// HKEY_CURRENT_USER, the value through the narrow-character registry call. Elsewhere the
// current user's registry is a folder ($KXWSDL_REGISTRY when set, else
// $XDG_CONFIG_HOME/kxwsdl/registry, else ~/.config/kxwsdl/registry), each level of the
// key a subfolder, and a string value a file of that name holding the value's bytes
// without a terminator (no line end is removed).
ProxyValue ReadProxyValue(const std::string& valueName);

// ProxyValueText()
//
// The text of value data as it arrived in the buffer: the bytes up to the first zero
// byte, or empty when they are only spaces. Leading and trailing spaces are otherwise kept.
std::string ProxyValueText(std::string_view data);

// ProxyEnvironmentValue()
//
// The value of a proxy variable of the environment (http_proxy, no_proxy, ...), empty
// when unset. On Windows always empty: there the registry is the one source of proxy
// settings.
std::string ProxyEnvironmentValue(const char* name);

}  // namespace kx::platform
