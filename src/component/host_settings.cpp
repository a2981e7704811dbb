// The host's initialisation file beside the executable of the running process, read each
// time it is asked. A key that is missing, or a file that is, leaves a setting at its
// default; OmitSoapParameterType is on for any non-zero integer.
#include "component/host_settings.h"

#include "platform/host_process.h"
#include "platform/ini_file.h"

namespace kx {

namespace {

constexpr std::u16string_view kIniFileName = u"kx.ini";
constexpr std::u16string_view kSection = u"Web Service";
constexpr std::u16string_view kOmitSoapParameterTypeKey = u"OmitSoapParameterType";

}  // namespace

codegen::GenerationSettings HostGenerationSettings() {
  return HostGenerationSettingsBeside(platform::ExecutableFileName());
}

codegen::GenerationSettings HostGenerationSettingsBeside(const std::u16string& executableFileName) {
  codegen::GenerationSettings settings;
  if (executableFileName.empty()) return settings;
  const std::size_t separator = executableFileName.rfind(platform::kDirectorySeparator);
  std::u16string iniFile =
      separator == std::u16string::npos ? std::u16string() : executableFileName.substr(0, separator + 1);
  iniFile.append(kIniFileName);
  settings.omitSoapParameterType = platform::ProfileInteger(iniFile, kSection, kOmitSoapParameterTypeKey, 0) != 0;
  return settings;
}

int ReadIniInteger(const std::string& fileName, const std::u16string& section, const std::u16string& key,
                   int fallback) {
  return platform::ReadIniFileInteger(fileName, section, key, fallback);
}

}  // namespace kx
