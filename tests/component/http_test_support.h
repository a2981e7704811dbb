// What the tests of loading over HTTP share: loopback servers that answer by request
// target, the fixtures they serve, and the request bytes a plain fetch sends.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "retrieval/loopback_server.h"
#include "test_paths.h"

namespace kx::test {

// Short enough that a test never waits long, long enough for a loaded test machine.
constexpr std::int32_t kTestTimeoutMs = 5000;

inline std::string ReadFixture(const std::string& name) {
  std::ifstream file(DataPath(name), std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The request target of a recorded request: the second word of its first line.
inline std::string TargetOf(const std::string& request) {
  const std::size_t start = request.find(' ');
  if (start == std::string::npos) return {};
  const std::size_t end = request.find(' ', start + 1);
  return request.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

// A server that answers each request target with its script, and 404 to any other.
inline std::unique_ptr<LoopbackServer> ServerOf(std::map<std::string, ServerScript> answers) {
  return std::make_unique<LoopbackServer>([answers](const std::string& request) {
    const auto answer = answers.find(TargetOf(request));
    return answer != answers.end() ? answer->second : HttpReply("404 Not Found", "");
  });
}

}  // namespace kx::test
