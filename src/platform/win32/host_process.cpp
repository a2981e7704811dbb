// The host process's executable and its initialisation file through the system calls
// the host itself uses: GetModuleFileNameW and GetPrivateProfileIntW.
#include "platform/host_process.h"

#include "platform/com_types.h"

namespace kx::platform {

namespace {

constexpr DWORD kModuleFileNameUnits = 1024;

const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

}  // namespace

std::u16string ExecutableFileName() {
  wchar_t buffer[kModuleFileNameUnits];
  const DWORD length = GetModuleFileNameW(nullptr, buffer, kModuleFileNameUnits);
  if (length == 0) return {};
  return std::u16string(reinterpret_cast<const char16_t*>(buffer), length);
}

int ProfileInteger(const std::u16string& fileName, std::u16string_view section, std::u16string_view key, int fallback) {
  const std::u16string sectionName(section);
  const std::u16string keyName(key);
  return static_cast<int>(GetPrivateProfileIntW(Wide(sectionName), Wide(keyName), fallback, Wide(fileName)));
}

}  // namespace kx::platform
