// The fetch settings of the commands that read a description: the user agent, extra
// header lines, the time limit of each wait, the size limit of a document and the time
// limit of a whole fetch, given to the client before it loads.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace kx {
class WsdlClient;
}

namespace kx::cli {

struct FetchOptions {
  std::optional<std::string> userAgent;
  std::vector<std::string> headers;  // complete header lines, without their line end
  std::optional<std::int32_t> timeoutMs;
  // Signed, so that a negative number is refused rather than wrapped.
  std::optional<std::int64_t> maxSizeBytes;
  std::optional<std::int64_t> maxTimeSeconds;
  std::optional<std::string> caFile;
  bool insecure = false;
  std::optional<std::string> user;  // USER[:PASSWORD]
  std::optional<std::string> proxy;
  bool noProxy = false;
};

// The --timeout that waits without limit.
inline constexpr std::int32_t kNoTimeout = -1;

// The largest --max-time, in seconds: a century, well inside the milliseconds the client
// counts in.
inline constexpr std::int64_t kMaxFetchTimeSeconds = 100ll * 366 * 24 * 60 * 60;

// AddFetchOptions()
//
// Adds --user-agent TEXT, --header LINE (repeatable), --timeout MS, --max-size BYTES,
// --max-time SECONDS, --cacert FILE, --insecure, --user USER[:PASSWORD], --proxy URL and
// --no-proxy to the command.
void AddFetchOptions(CLI::App& command, FetchOptions& fetch);

// ExtraHeadersText()
//
// The header lines as the client sends them: each followed by CR LF.
std::string ExtraHeadersText(const std::vector<std::string>& headers);

// ApplyFetchOptions()
//
// Gives the client the settings that were named; the others keep the client's own.
// --insecure is warned about on `warnings` when given.
void ApplyFetchOptions(const FetchOptions& fetch, WsdlClient& client, std::ostream* warnings = nullptr);

// The warning --insecure prints.
inline constexpr char kInsecureWarning[] =
    "warning: --insecure: servers' certificates are not checked; anyone on the way can pose as the server";

}  // namespace kx::cli
