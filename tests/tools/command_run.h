// What one run of a CLI command gives back, and the file helpers the CLI tests share.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kx::test {

struct CommandRun {
  int status;
  std::string out;
  std::string err;

  bool operator==(const CommandRun&) const = default;
};

// Runs a command writing to two captured streams: run(out, err) returns the exit status.
template <class Run>
CommandRun Capture(Run run) {
  std::ostringstream out, err;
  const int status = run(out, err);
  return {status, out.str(), err.str()};
}

// The bytes of a file as they are on disk; empty when it cannot be read.
inline std::string ReadBinary(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

// A folder of the test's own under the temporary folder, removed with what it held.
inline std::filesystem::path FreshFolder(const std::string& name) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("kx_" + name);
  std::filesystem::remove_all(folder);
  return folder;
}

}  // namespace kx::test
