// The answer parser against any bytes a server may send, cut into pieces at the places the
// input itself chooses: whatever arrives, the parser never reads out of bounds, keeps its
// limits, and ends at the announced length or not at all.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "retrieval/http_response.h"

namespace {

// Small enough that the fuzzer reaches the body limit with short inputs.
constexpr std::uint64_t kFuzzBodyLimit = 4096;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first byte chooses the piece length, the second whether the answer is head-only.
  const std::size_t piece = 1 + data[0] % 64;
  const bool headOnly = (data[1] & 1) != 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  kx::HttpResponseParser parser(kFuzzBodyLimit, headOnly);
  using Progress = kx::HttpResponseParser::Progress;
  Progress progress = Progress::More;
  for (std::size_t at = 0; at < bytes.size() && progress == Progress::More; at += piece) {
    progress = parser.Feed(bytes.substr(at, piece));
  }
  if (progress == Progress::Failed) {
    Check(parser.Error() != 0);
  } else if (parser.HeadersComplete()) {
    Check(parser.Response().body.size() <= kFuzzBodyLimit);
  }
  return 0;
}
