// A whole script session compared byte for byte with its expected answers. The same
// files serve every build, so the native and the Windows builds must answer alike.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "script_command.h"
#include "test_paths.h"

namespace kx::cli {
namespace {

std::string ReadBinary(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

// Fixture paths differ between machines; the script names them through @DATA@.
std::string WithDataPath(std::string script) {
  const std::string marker = "@DATA@";
  const std::string data = test::DataPath("");
  const std::string dataDir = data.substr(0, data.size() - 1);
  for (auto at = script.find(marker); at != std::string::npos; at = script.find(marker, at + dataDir.size())) {
    script.replace(at, marker.size(), dataDir);
  }
  return script;
}

TEST(ScriptGoldenTest, SessionAnswersMatchTheExpectedOutput) {
  std::istringstream in(WithDataPath(ReadBinary(test::DataPath("script/session.kxs"))));
  std::ostringstream out;
  const int status = RunScript(in, out);
  EXPECT_EQ(out.str(), ReadBinary(test::DataPath("script/session.expected")));
  EXPECT_EQ(status, 1);  // the session ends with two malformed lines
}

}  // namespace
}  // namespace kx::cli
