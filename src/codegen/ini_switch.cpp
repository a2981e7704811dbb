// The OmitSoapParameterType switch of the host's initialisation file, read from beside
// the executable of the running process each time it is asked.
#include "codegen/ini_switch.h"

#include "platform/host_process.h"
#include "platform/ini_file.h"

namespace kx::codegen {

namespace {

constexpr std::u16string_view kIniFileName = u"kx.ini";
constexpr std::u16string_view kSection = u"Web Service";
constexpr std::u16string_view kKey = u"OmitSoapParameterType";

}  // namespace

bool OmitSoapParameterType() { return OmitSoapParameterTypeBeside(platform::ExecutableFileName()); }

bool OmitSoapParameterTypeBeside(const std::u16string& executableFileName) {
  if (executableFileName.empty()) return false;
  const std::size_t separator = executableFileName.rfind(platform::kDirectorySeparator);
  std::u16string iniFile =
      separator == std::u16string::npos ? std::u16string() : executableFileName.substr(0, separator + 1);
  iniFile.append(kIniFileName);
  return platform::ProfileInteger(iniFile, kSection, kKey, 0) != 0;
}

int ReadIniInteger(const std::string& fileName, const std::u16string& section, const std::u16string& key, int fallback) {
  return platform::ReadIniFileInteger(fileName, section, key, fallback);
}

}  // namespace kx::codegen
