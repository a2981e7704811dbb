// The limits of fetching one document, over HTTP or from a local file, as one load sets
// them: how large it may be and how long the whole fetch may take (the defaults and
// their reasons are in base/limits.h).
#pragma once

#include <chrono>
#include <cstdint>

#include "base/limits.h"

namespace kx {

struct FetchLimits {
  std::uint64_t maxDocumentBytes = kMaxDocumentBytes;
  std::chrono::milliseconds maxFetchTime = kDefaultMaxFetchTime;
};

}  // namespace kx
