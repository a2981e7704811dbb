// The host's initialisation file: our own ini reader over files written for each case,
// the settings for a given executable file name, and, end to end, kx.ini beside the
// program changing what GetDescription writes (on Windows and under Wine through the
// system's profile calls).
#include "component/host_settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "base/utf8.h"
#include "component/wsdl_client.h"
#include "component/zrwsdl_client_obj.h"
#include "platform/host_process.h"
#include "retrieval/special_files.h"
#include "test_paths.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
}

TEST(HostSettingsTest, ReadIniIntegerFindsTheLeadingIntegerOfTheKey) {
  struct Case {
    const char* label;
    std::string content;
    int expected;
  };
  const int fallback = 42;
  const Case cases[] = {
      {"plain", "[Web Service]\nOmitSoapParameterType=1\n", 1},
      {"names in another case", "[web SERVICE]\nomitsoapparametertype=7", 7},
      {"blanks around names and value", "  [ Web Service ]  \n \t OmitSoapParameterType  =  12  \n", 12},
      {"carriage returns", "[Web Service]\r\nOmitSoapParameterType=5\r\n", 5},
      {"comments", "; OmitSoapParameterType=9\n[Web Service]\n ;OmitSoapParameterType=4\nOmitSoapParameterType=3\n", 3},
      {"leading integer", "[Web Service]\nOmitSoapParameterType=12abc\n", 12},
      {"negative", "[Web Service]\nOmitSoapParameterType=-3\n", -3},
      {"plus sign", "[Web Service]\nOmitSoapParameterType=+8\n", 8},
      {"no digits", "[Web Service]\nOmitSoapParameterType=yes\n", 0},
      {"empty value", "[Web Service]\nOmitSoapParameterType=\n", 0},
      {"too large", "[Web Service]\nOmitSoapParameterType=99999999999\n", INT_MAX},
      {"first key wins", "[Web Service]\nOmitSoapParameterType=1\nOmitSoapParameterType=2\n", 1},
      {"line without equals sign", "[Web Service]\nOmitSoapParameterType\nOmitSoapParameterType=2\n", 2},
      {"other sections around it", "[A]\nOmitSoapParameterType=9\n[Web Service]\nOmitSoapParameterType=6\n[B]\n", 6},
      {"byte order mark", "\xEF\xBB\xBF[Web Service]\nOmitSoapParameterType=4\n", 4},
      {"key in another section", "[Other]\nOmitSoapParameterType=1\n[Web Service]\nX=2\n", fallback},
      {"key before any section", "OmitSoapParameterType=1\n[Web Service]\n", fallback},
      {"only the first section of the name", "[Web Service]\nX=1\n[Web Service]\nOmitSoapParameterType=6\n", fallback},
      {"no section", "[Web]\nOmitSoapParameterType=1\n", fallback},
      {"empty file", "", fallback},
  };
  const test::ScratchFolder folder("ini_read");
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path file = folder.Path() / ("case" + std::to_string(index++) + ".ini");
    WriteFile(file, c.content);
    EXPECT_EQ(ReadIniInteger(file.string(), u"Web Service", u"OmitSoapParameterType", fallback), c.expected);
  }
  EXPECT_EQ(ReadIniInteger((folder.Path() / "missing.ini").string(), u"Web Service", u"OmitSoapParameterType", 5), 5);
}

// "<folder><separator>host.exe" in the platform's form.
std::u16string ExecutableIn(const fs::path& folder) {
  std::u16string name = folder.u16string();
  name.push_back(platform::kDirectorySeparator);
  name.append(u"host.exe");
  return name;
}

TEST(HostSettingsTest, SettingsComeFromKxIniBesideTheExecutable) {
  struct Case {
    const char* label;
    const char* content;  // null: no kx.ini
    bool omitSoapParameterType;
  };
  const Case cases[] = {
      {"set", "[Web Service]\nOmitSoapParameterType=1\n", true},
      {"any non-zero value", "[Web Service]\nOmitSoapParameterType=-1\n", true},
      {"zero", "[Web Service]\nOmitSoapParameterType=0\n", false},
      {"key missing", "[Web Service]\nOther=1\n", false},
      {"no file", nullptr, false},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A folder per case, so that no profile cache can answer from an earlier file.
    const test::ScratchFolder folder("ini_beside" + std::to_string(index++));
    if (c.content != nullptr) WriteFile(folder.Path() / "kx.ini", c.content);
    EXPECT_EQ(HostGenerationSettingsBeside(ExecutableIn(folder.Path())).omitSoapParameterType, c.omitSoapParameterType);
  }
  EXPECT_FALSE(HostGenerationSettingsBeside(u"").omitSoapParameterType);
}

// GetDescription of the smallest proxy through the component, with what kx.ini holds at
// the time of the call.
std::u16string ComponentDescription(ZRWSDLclientobj& component) {
  BSTR proxy = ToBstr(u"PlainProxy");
  BSTR text = nullptr;
  VARIANT_BOOL result = VARIANT_FALSE;
  EXPECT_EQ(component.GetDescription(proxy, &text, &result), S_OK);
  EXPECT_EQ(result, VARIANT_TRUE);
  SysFreeString(proxy);
  std::u16string description = text == nullptr ? std::u16string() : FromBstr(text);
  SysFreeString(text);
  return description;
}

// The component asks its settings source at every call; by default that source reads
// kx.ini beside the running program, here beside a stand-in program in a scratch folder,
// so that no test writes beside the real one.
TEST(HostSettingsTest, KxIniBesideTheProgramChangesGetDescription) {
  const std::u16string executable = platform::ExecutableFileName();
  ASSERT_FALSE(executable.empty());
  EXPECT_TRUE(fs::exists(fs::path(executable)));
  EXPECT_NE(executable.rfind(platform::kDirectorySeparator), std::u16string::npos);

  const test::ScratchFolder folder("ini_component");
  const fs::path ini = folder.Path() / "kx.ini";
  const std::u16string standIn = ExecutableIn(folder.Path());
  int reads = 0;
  const std::string location = test::FileLocation(test::DataPath("codegen/plain.wsdl"));
  ZRWSDLclientobj component;
  component.SetSettingsSource([&] {
    ++reads;
    return HostGenerationSettingsBeside(standIn);
  });
  VARIANT_BOOL result = VARIANT_FALSE;
  BSTR file = ToBstr(DecodeUtf8(location));
  ASSERT_EQ(component.ParseFile(file, &result), S_OK);
  SysFreeString(file);
  ASSERT_EQ(result, VARIANT_TRUE);
  BSTR service = ToBstr(u"S");
  BSTR port = ToBstr(u"P");
  ASSERT_EQ(component.ReadServiceDesc(service, port, &result), S_OK);
  SysFreeString(service);
  SysFreeString(port);
  ASSERT_EQ(result, VARIANT_TRUE);

  // What generation writes with each setting handed to it.
  WsdlClient client;
  ASSERT_TRUE(client.LoadLocation(location));
  ASSERT_TRUE(client.SelectServicePort(u"S", u"P"));
  std::u16string withoutVariable;
  std::u16string withVariable;
  ASSERT_TRUE(client.Description(u"PlainProxy", codegen::GenerationSettings{false}, withoutVariable));
  ASSERT_TRUE(client.Description(u"PlainProxy", codegen::GenerationSettings{true}, withVariable));
  ASSERT_NE(EncodeUtf8(withoutVariable), EncodeUtf8(withVariable));

  struct Case {
    const char* content;  // null: no kx.ini
    bool omitSoapParameterType;
  };
  const Case cases[] = {
      {"[Web Service]\r\nOmitSoapParameterType=1\r\n", true},
      {"[Web Service]\r\nOmitSoapParameterType=0\r\n", false},
      {"[Other]\r\nOmitSoapParameterType=1\r\n", false},
      {nullptr, false},
      // Read again at each call: the same component sees the file come back.
      {"[Web Service]\r\nOmitSoapParameterType=1\r\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content == nullptr ? "no kx.ini" : c.content);
    if (c.content != nullptr) WriteFile(ini, c.content);
    const std::u16string description = ComponentDescription(component);
    std::error_code ignored;
    fs::remove(ini, ignored);
    EXPECT_EQ(EncodeUtf8(description), EncodeUtf8(c.omitSoapParameterType ? withVariable : withoutVariable));
  }
  EXPECT_FALSE(fs::exists(ini));
  EXPECT_EQ(reads, static_cast<int>(std::size(cases)));
}

}  // namespace
}  // namespace kx
