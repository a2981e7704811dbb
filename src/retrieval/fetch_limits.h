// The limits of fetching one document, over HTTP or from a local file: how large it may
// be and how long the whole fetch may take. A peer that sends without end, or a huge
// file, must end in a failed fetch rather than in exhausted memory or a fetch that never
// ends.
#pragma once

#include <chrono>
#include <cstdint>

namespace kx {

// The largest document read by default. Real descriptions stay far below it (the largest
// known ones are tens of megabytes), while it keeps an endless answer from taking all
// memory.
inline constexpr std::uint64_t kMaxDocumentBytes = 256ull * 1024 * 1024;

// The longest one document fetch may take by default, from the connection attempt to the
// end of the answer: each single wait has its own limit, but a server trickling a byte at
// a time would otherwise keep a fetch alive without end.
inline constexpr std::chrono::milliseconds kDefaultMaxFetchTime = std::chrono::seconds(300);

struct FetchLimits {
  std::uint64_t maxDocumentBytes = kMaxDocumentBytes;
  std::chrono::milliseconds maxFetchTime = kDefaultMaxFetchTime;
};

}  // namespace kx
