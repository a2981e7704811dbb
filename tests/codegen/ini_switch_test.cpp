// The initialisation file switch: our own ini reader over files written for each case,
// the switch for a given executable file name, and the switch beside the running test
// program (on Windows and under Wine through the system's profile calls).
#include "codegen/ini_switch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

#include "kx_ini_lock.h"
#include "platform/host_process.h"

namespace kx::codegen {
namespace {

namespace fs = std::filesystem;

// A directory of its own under the temporary directory, removed with everything in it.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(const std::string& label) {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = fs::temp_directory_path() / ("kx_ini_" + label + "_" + std::to_string(stamp));
    fs::create_directories(path_);
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
}

TEST(IniSwitchTest, ReadIniIntegerFindsTheLeadingIntegerOfTheKey) {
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
      {"comments", "; OmitSoapParameterType=9\n[Web Service]\n ;OmitSoapParameterType=4\nOmitSoapParameterType=3\n",
       3},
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
      {"only the first section of the name", "[Web Service]\nX=1\n[Web Service]\nOmitSoapParameterType=6\n",
       fallback},
      {"no section", "[Web]\nOmitSoapParameterType=1\n", fallback},
      {"empty file", "", fallback},
  };
  ScratchDirectory directory("read");
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path file = directory.Path() / ("case" + std::to_string(index++) + ".ini");
    WriteFile(file, c.content);
    EXPECT_EQ(ReadIniInteger(file.string(), u"Web Service", u"OmitSoapParameterType", fallback), c.expected);
  }
  EXPECT_EQ(ReadIniInteger((directory.Path() / "missing.ini").string(), u"Web Service", u"OmitSoapParameterType", 5),
            5);
}

// "<directory><separator>prog.exe" in the platform's form.
std::u16string ExecutableIn(const fs::path& directory) {
  std::u16string name = directory.u16string();
  name.push_back(platform::kDirectorySeparator);
  name.append(u"prog.exe");
  return name;
}

TEST(IniSwitchTest, SwitchReadsKxIniBesideTheExecutable) {
  struct Case {
    const char* label;
    const char* content;  // null: no kx.ini
    bool expected;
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
    // A directory per case, so that no profile cache can answer from an earlier file.
    ScratchDirectory directory("beside" + std::to_string(index++));
    if (c.content != nullptr) WriteFile(directory.Path() / "kx.ini", c.content);
    EXPECT_EQ(OmitSoapParameterTypeBeside(ExecutableIn(directory.Path())), c.expected);
  }
  EXPECT_FALSE(OmitSoapParameterTypeBeside(u""));
}

TEST(IniSwitchTest, SwitchOfTheRunningProgram) {
  const std::u16string executable = platform::ExecutableFileName();
  ASSERT_FALSE(executable.empty());
  EXPECT_TRUE(fs::exists(fs::path(executable)));
  const std::size_t separator = executable.rfind(platform::kDirectorySeparator);
  ASSERT_NE(separator, std::u16string::npos);
  const fs::path iniFile(executable.substr(0, separator + 1) + u"kx.ini");
  // Other tests write this file or depend on it; they take the same lock.
  const test::KxIniLock lock;
  // Another test may be using the file of the test program; it is not ours to replace.
  if (fs::exists(iniFile)) GTEST_SKIP() << "a kx.ini is already beside the test program";

  WriteFile(iniFile, "[Web Service]\r\nOmitSoapParameterType=1\r\n");
  const bool set = OmitSoapParameterType();
  std::error_code ignored;
  fs::remove(iniFile, ignored);
  EXPECT_TRUE(set);
  EXPECT_FALSE(fs::exists(iniFile));
}

}  // namespace
}  // namespace kx::codegen
