// The HTTP settings of the commands that read a description: the user agent, extra
// header lines and the time limit of each wait, given to the client before it loads.
#pragma once

#include <cstdint>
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
};

// AddFetchOptions()
//
// Adds --user-agent TEXT, --header LINE (repeatable) and --timeout MS to the command.
void AddFetchOptions(CLI::App& command, FetchOptions& fetch);

// ExtraHeadersText()
//
// The header lines as the client sends them: each followed by CR LF.
std::string ExtraHeadersText(const std::vector<std::string>& headers);

// ApplyFetchOptions()
//
// Gives the client the settings that were named; the others keep the client's own.
void ApplyFetchOptions(const FetchOptions& fetch, WsdlClient& client);

}  // namespace kx::cli
