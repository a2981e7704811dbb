// The text rules of a proxy setting, shared by the Windows registry and the folder that
// stands in for it elsewhere.
#include "platform/proxy_registry.h"

namespace kx::platform {

std::string ProxyValueText(std::string_view data) {
  const std::size_t end = data.find('\0');
  if (end != std::string_view::npos) data = data.substr(0, end);
  if (data.find_first_not_of(' ') == std::string_view::npos) return {};
  return std::string(data);
}

}  // namespace kx::platform
